/*
 * Holds committed text, the input method's unfinished composition and the placeholder separately,
 * and refresh() turns them into what the label shows. A touch inside the box attaches it to the
 * input method, whose input then comes back through insertText(), deleteBackward(),
 * setComposition() and editReturn(). Edits made by typing go through changed(), which updates the
 * label before telling the delegate, while setText() updates the label alone. The label is made in
 * initWithSizeAndBackground(), so that has to succeed before the box is used.
 */
#include "engine/scene/EditBox.h"

#include "engine/base/Utf8.h"
#include "engine/scene/EditBoxDelegate.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scale9Sprite.h"

namespace eng {

namespace {
constexpr float kTextMargin = 8;
}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    auto* box = new EditBox();
    if (box->initWithSizeAndBackground(size, background)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

EditBox::EditBox() : touches_(this, this) {}

EditBox::~EditBox() = default;

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
    // The font size follows the height given here, so a box 30 high gets size 20; a later
    // setContentSize() moves the label but leaves its font size alone.
    label_ = LabelTTF::create("", "Arial", size.height * 2 / 3);
    if (!label_) {
        return false;
    }
    label_->setAnchorPoint(Point(0, 0.5f));
    addChild(label_, 1);
    if (background) {
        background_ = background;
        addChild(background_, 0);
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    // Comes after both children are stored, because setContentSize() is what stretches the
    // background and places the label.
    setContentSize(size);
    touches_.enable(0, true);
    refresh();
    return true;
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (background_) {
        background_->setPreferredSize(size);
        background_->setPosition(Point(size.width / 2, size.height / 2));
    }
    if (label_) {
        label_->setPosition(Point(kTextMargin, size.height / 2));
    }
}

void EditBox::setText(const std::string& text) {
    std::string kept = text;
    if (maxLength_ > 0) {
        size_t at = 0;
        for (int n = 0; n < maxLength_ && at < kept.size(); ++n) {
            at += utf8::characterLength(kept, at);
        }
        // The cut falls between characters, not bytes: with a limit of 2, "aéb" keeps three bytes,
        // "aé". Text within the limit leaves `at` at the end, so nothing is lost.
        kept.resize(at);
    }
    text_ = kept;
    refresh();
}

void EditBox::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refresh();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refresh();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    label_->setFontName(fontName);
    label_->setFontSize(fontSize);
}

void EditBox::setMaxLength(int characters) {
    maxLength_ = characters;
    // Runs the present text through setText() again so that a lower limit trims it at once.
    setText(text_);
}

void EditBox::setTouchPriority(int priority) {
    touches_.setPriority(priority);
}

bool EditBox::isEditing() const {
    return IMEDispatcher::getInstance().attached() == this;
}

void EditBox::onEnter() {
    touches_.onEnter();
    Node::onEnter();
}

void EditBox::onExit() {
    touches_.onExit();
    // A box that leaves the screen takes no more typing.
    detachWithIME();
    Node::onExit();
}

bool EditBox::ccTouchBegan(Touch* touch, Event*) {
    if (!isVisible()) {
        return false;
    }
    if (containsTouch(touch)) {
        attachWithIME();
        return true;
    }
    detachWithIME();
    return false;
}

bool EditBox::attachWithIME() {
    if (!IMEDelegate::attachWithIME()) {
        return false;
    }
    // The keyboard gets the box's rectangle in world coordinates, so parent positions and scales
    // are already counted in.
    Rect box = nodeToWorldTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
    SoftKeyboard::getInstance().show(static_cast<int>(inputMode_), box,
                                     static_cast<int>(returnType_));
    return true;
}

void EditBox::didAttachWithIME() {
    if (delegate_) {
        delegate_->editBoxEditingDidBegin(this);
    }
}

void EditBox::didDetachWithIME() {
    // An unfinished composition is dropped, not added to text_, and the label is updated before
    // the delegate hears that editing ended.
    if (!composition_.empty()) {
        composition_.clear();
        refresh();
    }
    if (delegate_) {
        delegate_->editBoxEditingDidEnd(this);
    }
}

void EditBox::insertText(const char* text, size_t length) {
    std::string piece(text, length);
    composition_.clear();
    size_t lineBreak = piece.find('\n');
    piece = piece.substr(0, lineBreak);
    // With a limit of 5 and three characters present, room is 2, so "abc" adds only "ab". Without
    // a limit the byte count serves, as a piece never has more characters than bytes.
    int room = maxLength_ > 0 ? maxLength_ - static_cast<int>(utf8::characterCount(text_))
                              : static_cast<int>(piece.size());
    size_t kept = 0;
    while (room > 0 && kept < piece.size() && utf8::isWholeCharacter(piece, kept)) {
        kept += utf8::characterLength(piece, kept);
        --room;
    }
    if (kept > 0) {
        text_ += piece.substr(0, kept);
        changed();
    } else {
        // Nothing was added, but the composition was cleared above and has to leave the label too.
        refresh();
    }
    // The return key comes last, so the delegate has already been told of the text typed before
    // the break.
    if (lineBreak != std::string::npos) {
        editReturn();
    }
}

void EditBox::deleteBackward() {
    if (text_.empty()) {
        return;
    }
    text_.resize(text_.size() - utf8::lastCharacterLength(text_));
    changed();
}

void EditBox::editReturn() {
    // Kept alive while the delegate may close the screen holding the box.
    retain();
    if (delegate_) {
        delegate_->editBoxReturn(this);
    }
    detachWithIME();
    release();
}

void EditBox::setComposition(const std::string& text) {
    if (text != composition_) {
        composition_ = text;
        refresh();
    }
}

void EditBox::changed() {
    refresh();
    if (delegate_) {
        delegate_->editBoxTextChanged(this, text_);
    }
}

void EditBox::refresh() {
    // Setters may run before init has made the label; what they stored is shown by the refresh at
    // the end of init.
    if (!label_) {
        return;
    }
    // A composition alone is enough to hide the placeholder, even though getText() is still empty.
    bool placeholder = text_.empty() && composition_.empty();
    label_->setString(placeholder ? placeholder_ : text_ + composition_);
    label_->setColor(placeholder ? placeholderColor_ : fontColor_);
}

}  // namespace eng
