#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

//==============================================================================
/*
    The program's own pictures (the start-up picture, the panel's logo, the document
    icon), decoded from the PNG data built into the program.

    Decoding asks for the picture's memory first and checks that it was given: where
    memory is short, a picture that cannot be made is simply left out (an invalid
    image, or no drawable), and the program goes on without it.
*/

/** The picture decoded from built-in PNG data, kept in JUCE's ImageCache as
    ImageCache::getFromMemory keeps its images (by the data's address); an invalid
    image when it cannot be made (memory ran out, or the data is damaged). */
juce::Image getBuiltInPicture (const void* pngData, int pngSize);

/** The picture decoded from PNG data with every allocation checked: an ARGB image with
    premultiplied alpha, whose pixels equal what JUCE's own PNG reader gives, or an
    invalid image when it cannot be made. Nothing is cached. */
juce::Image decodePngPicture (const void* pngData, size_t pngSize);

/** A drawable holding the built-in picture, or null when it cannot be made. */
std::unique_ptr<juce::Drawable> createBuiltInDrawable (const void* pngData, int pngSize);
