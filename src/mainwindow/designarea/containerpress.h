#pragma once
// The container rules of a left press on the design area: what a press on a part of a multi-image
// frame, a contact sheet or a photo frame selects in the current selection mode (cell ranges, picture
// ranges, the anchor of a range), before the modifier rules of the design mouse run on the target.

class QObject;
class TMlImageWW;

struct ContainerPressResult {
    // Set when a Shift press spanned a range of multi-image cells; the design mouse then makes the
    // frame's top-left cell of the range current.
    TMlImageWW* rangeFrame = nullptr;
};

// Runs the rules for the target's family (multi-image 100-151, contact 200-251, photo 300-351) in
// the current selection mode. The target may be replaced (an inner cell by its outer cell, a photo
// frame's part by the frame in element mode). shift holds the shift-state bits of the press.
ContainerPressResult ContainerPressRules(QObject*& target, int shift);
