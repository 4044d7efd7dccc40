/*
 * Keeps the typed text in input_ and treats the label as a view of it: each insert or delete edits
 * input_, sets the label from it and then moves the cursor. A still tap opens or closes the
 * keyboard through openIME and closeIME, which also show or hide the cursor. The cursor is
 * optional, so code that uses it later checks for null.
 */
#include "widgets/CursorTextField.h"

#include <algorithm>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "utils/Utils.h"

CursorTextField* CursorTextField::textFieldWithPlaceHolder(const std::string& placeholder,
                                                           const std::string& fontName,
                                                           float fontSize) {
    auto* field = new CursorTextField();
    if (!field->initWithPlaceHolder(placeholder, fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    // Runs after the text is set up, because the cursor's height above the baseline comes from the
    // field's content size. The cast drops fractions, so a font size below 1 gives no cursor.
    field->initCursorSprite(static_cast<int>(fontSize));
    return field;
}

CursorTextField::CursorTextField() : touches_(this, this) {}

CursorTextField::~CursorTextField() = default;

void CursorTextField::initCursorSprite(int height) {
    input_.clear();
    if (height <= 0) {
        return;  // no pixels to make a cursor of
    }
    // Four bytes a pixel, all 255: a height of 24 takes 4 x 24 x 4 = 384 bytes.
    std::vector<uint8_t> white(static_cast<size_t>(kCursorWidth) * height * 4, 255);
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(kCursorWidth, height, white);
    cursor_ = eng::Sprite::createWithTexture(texture);
    if (!cursor_) {
        return;
    }
    cursorHome_ = eng::Point(0, getContentSize().height / 2);
    cursor_->setPosition(cursorHome_);
    addChild(cursor_);
    cursor_->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::FadeOut::create(kBlinkSeconds), eng::FadeIn::create(kBlinkSeconds))));
}

void CursorTextField::openIME() {
    if (cursor_) {
        cursor_->setVisible(true);
    }
    attachWithIME();
}

void CursorTextField::closeIME() {
    if (cursor_) {
        cursor_->setVisible(false);
    }
    detachWithIME();
}

eng::Rect CursorTextField::getRect() const {
    const eng::Size& size = getContentSize();
    return eng::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}

bool CursorTextField::isInTextField(eng::Touch* touch) const {
    return containsTouch(touch);
}

void CursorTextField::onEnter() {
    touches_.enable(0, false);
    touches_.onEnter();
    eng::TextFieldTTF::onEnter();
    // The field is its own delegate, which is how typed and deleted text reaches the handlers
    // below.
    setDelegate(this);
}

void CursorTextField::onExit() {
    touches_.onExit();
    eng::TextFieldTTF::onExit();
}

void CursorTextField::moveCursorToEnd() {
    if (cursor_) {
        // With no input the label may be showing the placeholder, whose width must not push the
        // cursor along. Otherwise the width is that of the text just set, so callers that change
        // the text call setString first.
        float x = input_.empty() ? 0 : getContentSize().width;
        cursor_->setPosition(x, cursorHome_.y);
    }
}

bool CursorTextField::onTextFieldAttachWithIME(eng::TextFieldTTF*) {
    if (!input_.empty()) {
        moveCursorToEnd();
    }
    return false;
}

bool CursorTextField::onTextFieldDetachWithIME(eng::TextFieldTTF*) {
    return false;
}

bool CursorTextField::onTextFieldInsertText(eng::TextFieldTTF*, const char* text, size_t length) {
    input_.append(text, length);
    setString(input_);
    moveCursorToEnd();
    return true;
}

// The length is in bytes. Limiting it to the input's size keeps the unsigned subtraction from
// wrapping: 2 bytes held and 3 to delete leaves 0.
bool CursorTextField::onTextFieldDeleteBackward(eng::TextFieldTTF*, const char*, size_t length) {
    // At most what the input holds, and never half a character of it.
    size_t keep = input_.size() - std::min(length, input_.size());
    // If the input is one letter and a three-byte character, deleting 1 byte gives a keep of 3,
    // inside that character, so the cut falls back to 1 and the whole character goes.
    input_ = Utils::cutAtCharacter(input_, keep);
    setString(input_);
    moveCursorToEnd();
    return true;
}

bool CursorTextField::ccTouchBegan(eng::Touch* touch, eng::Event*) {
    touchDown_ = touch->getLocation();
    return true;
}

void CursorTextField::ccTouchEnded(eng::Touch* touch, eng::Event*) {
    eng::Point at = touch->getLocation();
    int dx = static_cast<int>(at.x - touchDown_.x);
    int dy = static_cast<int>(at.y - touchDown_.y);
    // The casts drop fractions, so a drift of 0.9 points still counts as a tap.
    if (dx != 0 || dy != 0) {
        touchDown_ = eng::Point(-1, -1);
        return;
    }
    if (isInTextField(touch)) {
        openIME();
    } else {
        closeIME();
    }
}
