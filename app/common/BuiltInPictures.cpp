#include "common/BuiltInPictures.h"

#include <new>
#include <png.h>

namespace
{
    /** Far beyond any picture of the program; it keeps the sizes below from overflowing. */
    constexpr png_uint_32 largestSide = 16384;
}

//==============================================================================
juce::Image decodePngPicture (const void* pngData, size_t pngSize)
{
    if (pngData == nullptr || pngSize == 0)
        return {};

    // libpng's simplified reader keeps its own errors (a failed allocation inside
    // libpng included) to itself and answers false, freeing what it took.
    png_image png {};
    png.version = PNG_IMAGE_VERSION;

    if (! png_image_begin_read_from_memory (&png, pngData, pngSize))
        return {};

    if (png.width == 0 || png.height == 0 || png.width > largestSide || png.height > largestSide)
    {
        png_image_free (&png);
        return {};
    }

    // Decoded straight into the image, in the byte order of JUCE's PixelARGB.
   #if JUCE_LITTLE_ENDIAN
    png.format = PNG_FORMAT_BGRA;
   #else
    png.format = PNG_FORMAT_ARGB;
   #endif

    juce::Image picture;

    try
    {
        picture = juce::Image (juce::Image::ARGB, (int) png.width, (int) png.height, false, juce::SoftwareImageType());
    }
    catch (const std::bad_alloc&)
    {
        png_image_free (&png);
        return {};
    }

    juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);

    // The image's pixel memory is asked for without a check of its own: a null line
    // means that it was not given.
    if (pixels.data == nullptr || pixels.pixelStride != 4)
    {
        png_image_free (&png);
        return {};
    }

    if (! png_image_finish_read (&png, nullptr, pixels.data, pixels.lineStride, nullptr))
        return {};

    // PNG keeps its colours apart from their opacity; JUCE keeps them multiplied by it.
    for (int y = 0; y < pixels.height; ++y)
    {
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < pixels.width; ++x)
            pixel[x].premultiply();
    }

    return picture;
}

juce::Image getBuiltInPicture (const void* pngData, int pngSize)
{
    const auto hashCode = (juce::int64) (juce::pointer_sized_int) pngData;
    auto picture = juce::ImageCache::getFromHashCode (hashCode);

    if (picture.isNull() && pngSize > 0)
    {
        picture = decodePngPicture (pngData, (size_t) pngSize);

        if (picture.isValid())
            juce::ImageCache::addImageToCache (picture, hashCode);
    }

    return picture;
}

std::unique_ptr<juce::Drawable> createBuiltInDrawable (const void* pngData, int pngSize)
{
    const auto picture = getBuiltInPicture (pngData, pngSize);

    if (! picture.isValid())
        return nullptr;

    try
    {
        return std::make_unique<juce::DrawableImage> (picture);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
