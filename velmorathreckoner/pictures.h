#pragma once

#include <QImage>

// A picture decoded when the program is built (art/artpixels.cpp) into the pixels a pixmap
// holds on the screen, so that the window shows it without a reader or an image plugin.
struct BuiltPicture
{
    const quint32 *pixels; // row after row from the top, each pixel one word
    int width, height;
    QImage::Format format;

    // Hands the pages of a picture built aside (artpixels --aside) back to the system once it is
    // drawn from, which keeps them out of the peak memory (bench/README.md, "A larger font");
    // they are read again from the program's file should it be drawn from again.
    void release() const;

    // Straight on the built-in pixels, which last as long as the program: nothing is copied.
    QImage image() const
    {
        return QImage(reinterpret_cast<const uchar *>(pixels), width, height,
                      width * qsizetype(sizeof(quint32)), format);
    }
};

extern const BuiltPicture CharacterPicture; // art/character.bmp
extern const BuiltPicture BannerPicture; // the first frame of art/banner.gif
// The same drawn at twice the size, for denser screens and larger fonts.
extern const BuiltPicture CharacterDrawing; // art/character@2x.png
extern const BuiltPicture BannerDrawing; // art/banner@2x.png
