#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class PlayerModel;

// The show of two hands compared, played by both tables' card layers: the
// two rows of cards move to the middle, stay and move back; at 1 s the
// lightning with its looping sound and the players' box; at 3.5 s the fire
// over the loser's side; at 4 s the box, the lightning and its sound go; at
// 4.4 s the player's own cards turn face up again when he took part; at 5 s
// the marks come back, the loser's lost mark with them, and the show ends.
//
// Each table gives its own points (Layout) and lends its cards, marks and
// seats (Table); the show keeps its own state, so a second compare arriving
// during a show is ignored whole. Exit and reset stop it: no sound or
// pending step outlives them.
class CompareShow {
public:
    // Where a table plays the show. Points are offsets from the centre of
    // the table's layer; a side's x is the offset right of the centre for the
    // actor and mirrored left of it for the target.
    struct Layout {
        // The actor's row starts rowOffset right of the centre, rowStep
        // apart; the target's row is its mirror image.
        float rowOffset = 74;
        float rowStep = 20;
        float rowY = 0;
        int rowCards = 5;  // at most kMaxRowCards
        // The compared cards' z during the show and after it.
        int shownZ = -1;
        int restZ = -1;
        // The players' box: tags of the box and of "VS" (children the table
        // built), of the avatars and names the show adds.
        int boxTag = 10;
        int versusTag = 11;
        int avatarTags[2] = {24, 25};  // actor, target
        int nameTags[2] = {22, 23};
        float sideX = 160;
        float avatarY = 20;
        // Width and height the avatar is scaled to; 0 keeps its own size.
        float avatarSize = 0;
        float nameY = -60;
        eng::Color3B nameColour = eng::Color3B(255, 255, 255);
        // The lightning: frames 1..lightningFrames of its sheet, repeated.
        int lightningTag = 20;
        int lightningFrames = 8;
        int lightningZ = 7;
        eng::Point lightningAt = eng::Point(0, 0);
        // The fire over the loser's side, removed after fireLife seconds.
        int fireTag = 21;
        int fireZ = 8;
        float fireY = 20;
        float fireX = 160;
        float fireLife = 8.0f / 15;
    };

    // What the show borrows of the table's card layer.
    class Table {
    public:
        // Card `place` of a position's row; null outside the table.
        virtual eng::Sprite* rowCard(int position, int place) const = 0;
        // Hides a position's mark pictures and keeps its kind.
        virtual void hideMarkPictures(int position) = 0;
        virtual int markKind(int position) const = 0;
        virtual void showFlag(int position, int kind) = 0;
        virtual bool ownCardsFaceUp() const = 0;
        // 1 turns the own cards face down, 0 face up with their values.
        virtual void showHolesCard(int back) = 0;
        // The hand-type picture over the table, where the table has one.
        virtual void setHandTypeShown(bool shown) { (void)shown; }
        // The record of a seat; null for none.
        virtual const PlayerModel* seatPlayer(int seatid) const = 0;

    protected:
        virtual ~Table() = default;
    };

    static constexpr int kMaxRowCards = 5;
    // Timeline, seconds from the start.
    static constexpr float kMove = 1.0f;
    static constexpr float kStay = 3.0f;
    static constexpr float kLightningAt = 1.0f;
    static constexpr float kFireAt = 3.5f;
    static constexpr float kBoxHideAt = 4.0f;
    static constexpr float kOwnUpAt = 4.4f;
    static constexpr float kEndAt = 5.0f;
    static constexpr float kFrameDelay = 1.0f / 15;
    // The tag of the pending steps' action on the layer.
    static constexpr int kStepsActionTag = 0x5e0c;
    static constexpr int kStartEffect = 11;
    static constexpr int kFireEffect = 13;
    static constexpr int kWinEffect = 15;
    static constexpr int kLoseEffect = 12;

    // `layer` owns the show and is the parent of what it adds.
    CompareShow(eng::Node& layer, Table& table, const Layout& layout);
    CompareShow(const CompareShow&) = delete;
    CompareShow& operator=(const CompareShow&) = delete;

    // Starts the show of `actor` against `target` (positions), `loser` being
    // one of them; nothing while a show runs or when a row is missing.
    void start(int actor, int target, int loser, int actorSeatid, int targetSeatid);
    // Ends a running show at once: steps and sound stopped, the lightning,
    // fire and box gone, the rows back at their places.
    void stop();

    // The box with both players' avatars and names, and its removal.
    void showBox();
    void hideBox();

    bool running() const { return running_; }
    int loser() const { return loser_; }
    bool actorLost() const { return loser_ == positions_[0]; }
    // The engine id of the looping lightning sound; 0 when none plays.
    unsigned sound() const { return sound_; }
    eng::Node* lightning() const;
    eng::Node* fire() const;
    const Layout& layout() const { return layout_; }

private:
    void step(int index);
    void stopSound();
    void removeEffects();
    // Where card `place` of a side's row stands during the show.
    eng::Point showPlace(int side, int place) const;

    eng::Node& layer_;
    Table& table_;
    Layout layout_;
    bool running_ = false;
    bool own_ = false;
    bool ownTurned_ = false;
    int positions_[2] = {-1, -1};
    int seatids_[2] = {-1, -1};
    int loser_ = -1;
    // Where the compared cards stood when the show began.
    eng::Point rests_[2][kMaxRowCards];
    unsigned sound_ = 0;
};
