#pragma once

#include <string>
#include <vector>

#include "engine/backend/null/NullAudio.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/base/Geometry.h"

namespace eng {
class Application;
class Layer;
class Node;
class Scene;
}  // namespace eng

namespace testsupport {

// Runs the engine headless on the null backends, the way a player would use
// it: frames of exactly 1/30 s, touches and keys in design coordinates.
// Each driver starts from a fresh engine (director reset, its own null video
// and audio backends installed, asset search path on the built assets, a
// private writable folder) and resets it again when done, which uninstalls
// them.
class HeadlessDriver {
public:
    static constexpr float kFrame = 1.0f / 30;

    HeadlessDriver();
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // Starts again from a fresh engine as a new driver would, keeping only the
    // loaded pictures and sprite frames: for a long run of short cases, such
    // as a fuzz target's inputs.
    void restart();

    // Launches an application delegate (its applicationDidFinishLaunching).
    bool startApp(eng::Application& app);
    // Shows a scene, or a layer inside a new scene, as the running scene.
    eng::Scene* runScene(eng::Scene* scene);
    eng::Scene* runLayer(eng::Layer* layer);

    // Steps whole frames until at least `seconds` have passed (1e-6 tolerance).
    void advance(double seconds);
    void frames(int count);

    // Input, delivered at the start of the next frame. tap() and the key
    // presses also run that frame. Touches are mapped from design points to
    // frame pixels when queued, and the director maps them back.
    void tap(float x, float y);
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    void touchCancel(float x, float y, int id = 0);
    void pressBack();
    void pressMenu();
    // A sharp jolt and back to rest, as a phone shaken once.
    void shake();
    void accelerate(float x, float y, float z);
    void type(const std::string& text);
    // What a desktop input method is composing ("" ends the composition).
    void compose(const std::string& text);
    void deleteBackward();
    void pressReturn();

    // Lookups from the running scene. A tag path is "100000/10/3": the child
    // tagged 100000 of the scene, its child 10, and so on.
    eng::Node* find(const std::string& tagPath) const;
    eng::Node* findByType(const std::string& typeName, eng::Node* from = nullptr) const;
    std::vector<eng::Node*> findAllByType(const std::string& typeName,
                                          eng::Node* from = nullptr) const;
    // The first node whose describe() text equals `text` (labels: their text).
    eng::Node* findByText(const std::string& text, eng::Node* from = nullptr) const;
    // The scene tree as indented text, one node a line: type, tag, z, position,
    // size, visibility and the node's own description.
    std::string dump(eng::Node* from = nullptr) const;

    // What the driver installed: the frame, drawing and message boxes; the
    // sound asked for.
    eng::NullBackend& backend() { return backend_; }
    eng::NullAudio& audio() { return audio_; }
    const std::string& writablePath() const { return writablePath_; }
    static std::string assetDir();

private:
    void push(const eng::InputEvent& event);
    void start(bool keepPictures);

    eng::NullBackend backend_;
    eng::NullAudio audio_;
    std::string writablePath_;
};

// What the last frame drew, only the commands of one kind, in drawing order,
// as the installed null backend kept it.
std::vector<eng::DrawCommand> lastFrameCommandsOf(eng::DrawCommand::Kind kind);
bool endsWith(const std::string& text, const std::string& tail);

}  // namespace testsupport
