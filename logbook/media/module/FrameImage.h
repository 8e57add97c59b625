#pragma once

#include <QImage>

class QVideoFrame;

// A movie's frame as a picture to draw, converted here on the CPU for the forms a software decoder
// gives (planar, semi-planar and packed YUV of 8 bits, grey, and the RGB forms a QImage holds). The
// toolkit's own conversion (QVideoFrame::toImage) draws through a GPU context it makes at its first
// use on a thread; on a display without drawing hardware (Xvfb, a remote desktop) that first use
// stands the window's thread still most of a second. Frames of other forms (a hardware decoder's
// textures, 10-bit YUV) go to the toolkit's conversion, and `byToolkit` (when given) says so.
// The frame's turn and mirroring are applied.
QImage FrameImage(const QVideoFrame& frame, bool* byToolkit = nullptr);
