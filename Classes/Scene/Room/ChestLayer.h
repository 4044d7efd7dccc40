#pragma once

// The classic table's treasure-chest strip. Only its switch lives here for
// now: the game configuration's "box_open" lands in it at login, and the
// strip (built by the table's tool bar) reads it later.
class ChestLayer {
public:
    // Non-zero: the strip and the table's slide-in layer follow touch moves,
    // and the strip adds its button. 1 until a configuration says otherwise.
    static int m_isHideLayer;
};
