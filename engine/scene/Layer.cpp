/*
 * Ties input sources to the time a layer spends in the running scene, and adds a variant that
 * fills its box with a colour. While the layer is out of the scene, the keypad and accelerometer
 * setters only record a flag; onEnter registers the layer for the flags that are set and onExit
 * unregisters it. A flag changed while running therefore has to reach the dispatcher at once. The
 * colour variant keeps its colour and alpha in the node's own colour and opacity fields.
 */
#include "engine/scene/Layer.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/scene/Renderer.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

Layer::Layer() : touches_(this, this) {}

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onEnter() {
    Director* director = Director::getInstance();
    touches_.onEnter();
    Node::onEnter();
    if (keypadEnabled_) {
        director->getKeypadDispatcher()->addDelegate(this);
    }
    if (accelerometerEnabled_) {
        director->getAccelerometer()->addDelegate(this);
    }
}

void Layer::onExit() {
    Director* director = Director::getInstance();
    touches_.onExit();
    if (keypadEnabled_) {
        director->getKeypadDispatcher()->removeDelegate(this);
    }
    if (accelerometerEnabled_) {
        director->getAccelerometer()->removeDelegate(this);
    }
    // The base class comes last, so running_ is still true while the delegates above are removed.
    Node::onExit();
}

void Layer::setKeypadEnabled(bool enabled) {
    // Without this return, repeating the same value while running would register or remove the
    // delegate twice.
    if (keypadEnabled_ == enabled) {
        return;
    }
    keypadEnabled_ = enabled;
    if (running_) {
        auto* keypad = Director::getInstance()->getKeypadDispatcher();
        if (enabled) {
            keypad->addDelegate(this);
        } else {
            keypad->removeDelegate(this);
        }
    }
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (accelerometerEnabled_ == enabled) {
        return;
    }
    accelerometerEnabled_ = enabled;
    if (running_) {
        auto* accelerometer = Director::getInstance()->getAccelerometer();
        if (enabled) {
            accelerometer->addDelegate(this);
        } else {
            accelerometer->removeDelegate(this);
        }
    }
}

// --- LayerColor ---

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would reach LayerColor::init, which calls back
    // into this method without end.
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Layer::init has just set the window's size, so the requested size must be set after it.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Rectangle;
    cmd.transform = toWorld;
    cmd.size = contentSize_;
    cmd.color = color_;
    // The passed opacity already includes this layer's alpha. Adding 0.5 rounds to nearest: alpha
    // 128 under opaque parents arrives as about 0.502, becomes 128.5 and is cut to 128.
    cmd.opacity = static_cast<uint8_t>(opacity * 255.0f + 0.5f);
    renderer.add(std::move(cmd));
}

std::string LayerColor::describe() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%d)", color_.r, color_.g, color_.b, opacity_);
    return buf;
}

}  // namespace eng
