#include "widgets/AlertDialog.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

AlertDialog* AlertDialog::startAlertDialog(int unused1, int unused2, int kind) {
    (void)unused1;
    (void)unused2;
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    AlertDialog* dialog = AlertDialog::create();
    if (!dialog) {
        return nullptr;
    }
    dialog->setTag(kTag);
    if (kind != kDetachedKind && running) {
        running->addChild(dialog, kZOrder);
    }
    dialog->kind_ = kind;
    return dialog;
}

bool AlertDialog::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // No back-key listener until the dialog has buttons to close it with.
    return true;
}

void AlertDialog::setSelector(eng::Ref* target, eng::SEL_CallFuncI callback) {
    target_ = target;
    callback_ = callback;
}

void AlertDialog::setString(const std::string& text) {
    (void)text;
}

void AlertDialog::setTitle(const std::string& text) {
    (void)text;
}

void AlertDialog::initUpdateStr(const std::string& title, const std::string& notes) {
    (void)title;
    (void)notes;
}
