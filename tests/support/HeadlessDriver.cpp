/*
 * Steps the process-wide director by hand against null video and audio backends that the driver
 * owns. The input methods only queue events on the backend; they reach the scene when frames()
 * next runs mainLoop(), and the calls that step a frame themselves do so after queuing. Lookups
 * and dump() walk the node tree from the running scene and change nothing. The constructor and
 * restart() share start(), which resets the director before installing anything, so two drivers
 * alive at once would take the engine from each other.
 */
#include "tests/support/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/InputMethod.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace testsupport {

namespace {
std::string makeTempDir() {
    // mkdtemp() writes the real name over the XXXXXX, so the pattern has to be a writable string
    // and holds the folder's path afterwards. The slash added on return lets callers append a file
    // name directly.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "cardhall-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern + "/";
}

eng::InputEvent event(eng::InputEvent::Kind kind) {
    eng::InputEvent e;
    e.kind = kind;
    return e;
}

// A touch at a design point, queued as a backend reports it: in frame pixels.
eng::InputEvent touch(eng::InputEvent::Kind kind, float x, float y, int id) {
    eng::InputEvent e = event(kind);
    e.location = eng::Director::getInstance()->convertDesignToFrame(eng::Point(x, y));
    e.touchId = id;
    return e;
}

// Visits a node before its children. A false from `visit` skips only that node's children, not its
// siblings. A null node is accepted, so a search with no running scene simply finds nothing.
void walk(eng::Node* node, const std::function<bool(eng::Node*)>& visit) {
    if (!node || !visit(node)) {
        return;
    }
    for (eng::Node* child : node->getChildren()) {
        walk(child, visit);
    }
}
}  // namespace

std::string HeadlessDriver::assetDir() {
    return CARDHALL_ASSET_DIR;
}

HeadlessDriver::HeadlessDriver() : writablePath_(makeTempDir()) {
    start(false);
}

void HeadlessDriver::restart() {
    // The old scene exits while the backends it may call are still in place.
    eng::Director::getInstance()->reset(eng::Director::Caches::Keep);
    // Assigned in place: the address the director was given stays the same while the old state
    // goes.
    backend_ = eng::NullBackend();
    audio_.clear();
    std::error_code ec;
    // Empties the folder but keeps it, so writablePath_ stays valid across restarts.
    for (const auto& entry : std::filesystem::directory_iterator(writablePath_, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    start(true);
}

// The reset comes first because it uninstalls the backends set just below. Engine singletons
// outlive a driver, so the shared user defaults are dropped and the keyboard hidden here, or one
// test's state would show in the next.
void HeadlessDriver::start(bool keepPictures) {
    eng::Director* director = eng::Director::getInstance();
    director->reset(keepPictures ? eng::Director::Caches::Keep : eng::Director::Caches::Clear);
    director->setBackend(&backend_);
    eng::AudioEngine::getInstance().setBackend(&audio_);
    director->setAnimationInterval(kFrame);
    eng::FileUtils::getInstance().setSearchPaths({assetDir()});
    eng::FileUtils::getInstance().setWritablePath(writablePath_);
    eng::UserDefault::purgeSharedUserDefault();
    eng::SoftKeyboard::getInstance().hide();
}

HeadlessDriver::~HeadlessDriver() {
    // The director holds plain pointers to backend_ and audio_, so it must let go of them here,
    // before the members are destroyed.
    eng::Director::getInstance()->reset();
    std::error_code ec;
    std::filesystem::remove_all(writablePath_, ec);
}

bool HeadlessDriver::startApp(eng::Application& app) {
    bool ok = app.applicationDidFinishLaunching();
    // Puts the driver's backend in place again in case the launch installed another; this happens
    // even when the launch reports false.
    eng::Director::getInstance()->setBackend(&backend_);
    return ok;
}

// A replacement takes effect on a frame, so one is stepped and 1/30 s passes, with queued input
// delivered. A first scene starts without that step. The result is whatever scene the director
// then runs.
eng::Scene* HeadlessDriver::runScene(eng::Scene* scene) {
    eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
        frames(1);
    } else {
        director->runWithScene(scene);
    }
    return director->getRunningScene();
}

eng::Scene* HeadlessDriver::runLayer(eng::Layer* layer) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return runScene(scene);
}

void HeadlessDriver::advance(double seconds) {
    // Rounds up: 0.05 s is about 1.5 frames and steps 2. The 1e-6 absorbs float rounding, so a
    // ratio of 3.0000001 steps 3 frames, not 4. Zero steps none.
    int count = static_cast<int>(std::ceil(seconds / kFrame - 1e-6));
    frames(count);
}

void HeadlessDriver::frames(int count) {
    for (int i = 0; i < count; ++i) {
        eng::Director::getInstance()->mainLoop(kFrame);
    }
}

void HeadlessDriver::push(const eng::InputEvent& e) {
    backend_.pushInput(e);
}

// Both events are queued before the single frame, so press and release arrive together. It uses
// touch id 0, so hold another finger down under a different id.
void HeadlessDriver::tap(float x, float y) {
    touchDown(x, y);
    touchUp(x, y);
    frames(1);
}

// Runs no frame, like the other single touch calls: the caller steps frames() to deliver it, which
// lets several touches share one frame.
void HeadlessDriver::touchDown(float x, float y, int id) {
    push(touch(eng::InputEvent::Kind::TouchBegan, x, y, id));
}

void HeadlessDriver::touchMove(float x, float y, int id) {
    push(touch(eng::InputEvent::Kind::TouchMoved, x, y, id));
}

void HeadlessDriver::touchUp(float x, float y, int id) {
    push(touch(eng::InputEvent::Kind::TouchEnded, x, y, id));
}

void HeadlessDriver::touchCancel(float x, float y, int id) {
    push(touch(eng::InputEvent::Kind::TouchCancelled, x, y, id));
}

void HeadlessDriver::pressBack() {
    push(event(eng::InputEvent::Kind::BackKey));
    frames(1);
}

void HeadlessDriver::pressMenu() {
    push(event(eng::InputEvent::Kind::MenuKey));
    frames(1);
}

void HeadlessDriver::accelerate(float x, float y, float z) {
    eng::InputEvent e = event(eng::InputEvent::Kind::Acceleration);
    e.ax = x;
    e.ay = y;
    e.az = z;
    push(e);
}

// Each sample gets its own frame, so a listener sees x and y swing by 3.6 between two frames and
// then settle with only z at -1.
void HeadlessDriver::shake() {
    accelerate(1.8f, 1.8f, -1.0f);
    frames(1);
    accelerate(-1.8f, -1.8f, -1.0f);
    frames(1);
    accelerate(0, 0, -1.0f);
    frames(1);
}

// The whole string travels as one event, not one per character.
void HeadlessDriver::type(const std::string& text) {
    eng::InputEvent e = event(eng::InputEvent::Kind::Text);
    e.text = text;
    push(e);
    frames(1);
}

void HeadlessDriver::compose(const std::string& text) {
    eng::InputEvent e = event(eng::InputEvent::Kind::Composition);
    e.text = text;
    push(e);
    frames(1);
}

void HeadlessDriver::deleteBackward() {
    push(event(eng::InputEvent::Kind::DeleteBackward));
    frames(1);
}

void HeadlessDriver::pressReturn() {
    push(event(eng::InputEvent::Kind::Return));
    frames(1);
}

// Follows one tag per piece and gives null as soon as a child is missing. Empty pieces are
// skipped, so "/10//3" equals "10/3" and "" gives the running scene itself. A piece that is not a
// number reads as tag 0.
eng::Node* HeadlessDriver::find(const std::string& tagPath) const {
    eng::Node* node = eng::Director::getInstance()->getRunningScene();
    std::stringstream ss(tagPath);
    std::string piece;
    while (node && std::getline(ss, piece, '/')) {
        if (piece.empty()) {
            continue;
        }
        node = node->getChildByTag(std::atoi(piece.c_str()));
    }
    return node;
}

// Names are compared exactly, so a base class name does not find a node reporting a derived one.
// The starting node itself counts, and children of a match are searched too.
std::vector<eng::Node*> HeadlessDriver::findAllByType(const std::string& typeName,
                                                      eng::Node* from) const {
    std::vector<eng::Node*> found;
    walk(from ? from : eng::Director::getInstance()->getRunningScene(), [&](eng::Node* n) {
        if (typeName == n->typeName()) {
            found.push_back(n);
        }
        return true;
    });
    return found;
}

eng::Node* HeadlessDriver::findByType(const std::string& typeName, eng::Node* from) const {
    auto all = findAllByType(typeName, from);
    return all.empty() ? nullptr : all.front();
}

eng::Node* HeadlessDriver::findByText(const std::string& text, eng::Node* from) const {
    eng::Node* found = nullptr;
    walk(from ? from : eng::Director::getInstance()->getRunningScene(), [&](eng::Node* n) {
        // Returning false stops the descent only; siblings are still visited, so this check keeps
        // a later match from replacing the first.
        if (!found && n->describe() == text) {
            found = n;
        }
        return !found;
    });
    return found;
}

std::string HeadlessDriver::dump(eng::Node* from) const {
    std::ostringstream out;
    std::function<void(eng::Node*, int)> line = [&](eng::Node* n, int depth) {
        char buf[256];
        // The width depth * 2 on an empty string makes the indent. The line is cut at 255
        // characters, but the description goes straight to the stream and is kept whole.
        std::snprintf(buf, sizeof buf, "%*s%s tag=%d z=%d pos=(%.1f,%.1f) size=(%.1fx%.1f)%s",
                      depth * 2, "", n->typeName(), n->getTag(), n->getZOrder(), n->getPositionX(),
                      n->getPositionY(), n->getContentSize().width, n->getContentSize().height,
                      n->isVisible() ? "" : " hidden");
        out << buf;
        std::string extra = n->describe();
        if (!extra.empty()) {
            out << " \"" << extra << "\"";
        }
        out << "\n";
        for (eng::Node* c : n->getChildren()) {
            line(c, depth + 1);
        }
    };
    eng::Node* root = from ? from : eng::Director::getInstance()->getRunningScene();
    if (!root) {
        return "(no running scene)\n";
    }
    line(root, 0);
    return out.str();
}

std::vector<eng::DrawCommand> lastFrameCommandsOf(eng::DrawCommand::Kind kind) {
    std::vector<eng::DrawCommand> out;
    // Under another backend, or none, the cast gives null; that fails the test instead of passing
    // as a frame that drew nothing.
    auto* null = dynamic_cast<const eng::NullBackend*>(eng::Director::getInstance()->getBackend());
    if (!null) {
        ADD_FAILURE() << "no null backend installed";
        return out;
    }
    for (const eng::DrawCommand& cmd : null->lastFrameCommands()) {
        if (cmd.kind == kind) {
            out.push_back(cmd);
        }
    }
    return out;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The size check must come first: the subtraction is unsigned and would wrap for a tail longer
    // than the text. An empty tail matches any text.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace testsupport
