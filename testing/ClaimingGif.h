#pragma once

#include <QByteArray>

// A GIF of 35 bytes whose logical screen claims `width` x `height` pixels, holding one pixel: what
// a reader that trusts the header would make room for.
inline QByteArray ClaimingGif(int width, int height) {
    QByteArray gif("GIF89a", 6);
    const auto le16 = [&](int v) {
        gif += char(v & 0xff);
        gif += char((v >> 8) & 0xff);
    };
    le16(width);
    le16(height);
    gif += QByteArray("\x80\0\0", 3);           // a colour table of two, background 0
    gif += QByteArray("\0\0\0\xff\xff\xff", 6); // black, white
    gif += char(0x2C);                          // the one picture: at 0,0, 1 x 1
    le16(0);
    le16(0);
    le16(1);
    le16(1);
    gif += char(0);
    gif += QByteArray("\x02\x02\x44\x01\0\x3B", 6); // LZW codes: clear, 0, end; the trailer
    return gif;
}
