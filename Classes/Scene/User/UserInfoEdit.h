#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/EditBoxDelegate.h"
#include "engine/scene/Layer.h"

namespace eng {
class Touch;
class Event;
}  // namespace eng

// The profile editor pop-up on the running scene (tag 224, at most one): the
// name, the sex, the signature, and a new avatar picture.
//
// The panel slides down in 0.17 s and back up in 0.17 s when it closes; while
// it slides, touches and the back key are ignored, and the back key while a
// save or an upload is out. A save sends the change
// (1016), copies the server's answer into the central model, tells the hall
// broadcast server (1003) and closes, whatever the answer. A new picture is
// picked by the Java part, uploaded, and the change sent again so that the
// answer names the new avatar; the editor then stays open.
//
// Its own touch handler and its widgets share priority -51; the handler
// registers before them, so the widgets, newer, are asked first.
class UserInfoEdit : public eng::Layer, public eng::EditBoxDelegate {
public:
    static constexpr int kTag = 224;
    static constexpr int kLevel = 50;
    static constexpr int kAction = 1016;
    static constexpr float kSlideSeconds = 0.17f;
    static constexpr int kPanelTag = 10;
    static constexpr int kAvatarTag = 10;
    static constexpr int kAvatarButtonTag = 20;
    static constexpr int kBoyTag = 22;
    static constexpr int kGirlTag = 23;
    static constexpr int kSaveTag = 25;
    static constexpr int kCloseTag = 26;
    static constexpr int kNameTag = 101;
    static constexpr int kSignatureTag = 102;
    // The name is refused up to this many bytes.
    static constexpr size_t kShortestName = 3;

    ENGINE_CREATE_FUNC(UserInfoEdit)
    // Opens the editor on the running scene unless one is there already. The
    // arguments are not used.
    static void startUserInfoEdit(int unused1, int unused2);
    // Slides the running scene's editor out and removes it.
    static void stopUserInfoEdit();

    bool init() override;
    void onExit() override;
    // The save's answer, polled every frame.
    void update(float dt) override;
    void keyBackClicked() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void editBoxReturn(eng::EditBox* editBox) override;

    void closeCallback();
    void boyCallback(int status);
    void girlCallback(int status);
    void saveCallBack();
    // The avatar button: the picker, then the upload.
    void modifyCallback();
    void modifyUpdate(float dt);
    void doPostImage(const std::string& path);
    void doPostImageUpdate(float dt);
    void listenGetAvaterName(float dt);
    void showEditbox() {}
    void hideEditbox() {}

    bool isAnimating() const { return animating_; }
    bool isGirl() const { return girl_ == 1; }
    eng::Node* getHost() const { return host_; }

    const char* typeName() const override { return "UserInfoEdit"; }

private:
    void slideInDone();
    void selectSex(int girl);
    std::string fieldText(int tag) const;

    bool animating_ = true;
    bool busy_ = false;          // a save or an upload is out, under the spinner
    eng::Node* host_ = nullptr;  // not retained: the scene holds the editor
    int girl_ = 0;
    eng::Point shownPosition_;
    eng::Point hiddenPosition_;
};
