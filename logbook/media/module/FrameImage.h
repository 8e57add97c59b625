#pragma once

#include <QImage>

class QVideoFrame;

// A movie's frame as a picture to draw, converted here on the CPU for the forms a software decoder
// gives (planar, semi-planar and packed YUV of 8 bits, the 10- to 16-bit forms P010, P016 and
// YUV420P10, grey, and the RGB forms a QImage holds). The toolkit's own conversion
// (QVideoFrame::toImage) draws through a GPU context it makes at its first use on a thread; on a
// display without drawing hardware (Xvfb, a remote desktop) that first use stands its thread still
// most of a second. Frames of other forms (a hardware decoder's textures) go to the toolkit's
// conversion, and `byToolkit` (when given) says so. The frame's turn and mirroring are applied.
// Called on the player's converter thread, never the window's.
QImage FrameImage(const QVideoFrame& frame, bool* byToolkit = nullptr);

// How many frames were converted here on the application's own thread (the window's): none, as the
// player converts on a thread of its own; for the tests.
int FrameImagesOnTheWindowsThread();
