/*
 * Paints the program's splash over the base class's background, laying it out again on every paint
 * from the splash's current size. getLayout scales a 640 x 920 design to that size, and fitPicture
 * places the product picture inside its box with its proportions kept. The version goes at the top
 * right, the caption in the centre and the legal notice at the bottom, shrunk by
 * fitLegalNoticeHeight until it fits. These three static helpers hold all the arithmetic and use
 * no state of the splash.
 */
#include "shell/DvSplashScreen_Sennic.h"

#include "BinaryData.h"
#include "common/BuiltInPictures.h"
#include "common/sennicVersion.h"

namespace
{
    constexpr float designWidth = 640.0f;
    constexpr float designHeight = 920.0f;

    const juce::Colour greyText (0xff999999);
    const juce::Colour captionColour (0xffffffff);
    const juce::Colour legalColour (0xffffa366);

    juce::Image getProductPicture()
    {
        return getBuiltInPicture (BinaryData::product_picture_png, BinaryData::product_picture_pngSize);
    }

    int widthOf (const juce::String& text, int fontHeight)
    {
        return juce::Font ((float) fontHeight).getStringWidth (text);
    }
}

//==============================================================================
DvSplashScreen_Sennic::DvSplashScreen_Sennic (juce::Component* parentToUse, IDvSplashScreenListener* listenerToTell)
    : DvSplashScreen (parentToUse, listenerToTell),
      versionText (sennicVersionText)
{
}

DvSplashScreen_Sennic::~DvSplashScreen_Sennic() = default;

//==============================================================================
DvSplashScreen_Sennic::Layout DvSplashScreen_Sennic::getLayout (int w, int h)
{
    Layout layout;
    // Font sizes follow the height only and never go below 10: at a height of 460 the small size
    // works out to 9, so it becomes 10, and the caption size is 18.
    layout.smallSize   = juce::jmax (10, (int) ((float) h * 18.0f / designHeight));
    layout.captionSize = juce::jmax (10, (int) ((float) h * 36.0f / designHeight));

    // The picture box is 396 x 485 design units, centred: at 640 x 920 it is (122, 217, 396, 485),
    // where the 217.5 is cut to 217.
    const float bw = (float) w * 396.0f / designWidth;
    const float bh = (float) h * 485.0f / designHeight;
    layout.pictureBox = { (int) (((float) w - bw) * 0.5f), (int) (((float) h - bh) * 0.5f), (int) bw, (int) bh };

    // drawSingleLineText takes a baseline, so each baseline is its offset from the top plus the
    // font height.
    layout.versionBaseline = (int) ((float) layout.smallSize + (float) h * 5.0f / designHeight);
    layout.captionBaseline = (int) ((float) layout.captionSize + (float) h * 770.0f / designHeight);
    // The legal notice sits 10 pixels above the bottom at any size; it is not scaled.
    layout.legalBaseline = h - 10;
    return layout;
}

juce::Rectangle<int> DvSplashScreen_Sennic::fitPicture (juce::Rectangle<int> box, int iw, int ih)
{
    // A picture with no size leaves the box as it is, and this also keeps the divisions below from
    // using zero.
    if (iw <= 0 || ih <= 0)
        return box;

    auto x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
    // hf is the height when the picture fills the width: for a 396 x 485 box and a 200 x 100
    // picture it is 198, which fits, so y moves down by 143.
    const int hf = (int) ((float) w / (float) iw * (float) ih);

    if (hf <= h)
    {
        y += (h - hf) / 2;
        h = hf;
    }
    else
    {
        const int wf = (int) ((float) h / (float) ih * (float) iw);
        x += (w - wf) / 2;
        w = wf;
    }

    return { x, y, w, h };
}

int DvSplashScreen_Sennic::fitLegalNoticeHeight (int startHeight, int splashWidth,
                                                 const std::function<int (int)>& widthAtHeight)
{
    // The notice shrinks one step at a time until it fits; a width too small for any
    // height stops at 1 instead of going on for ever.
    int height = startHeight;

    // The limit uses integer arithmetic: a width of 640 allows 576.
    while (height > 1 && widthAtHeight (height) > (splashWidth * 9) / 10)
        --height;

    return height;
}

//==============================================================================
void DvSplashScreen_Sennic::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto layout = getLayout (w, h);

    // The base class paints the stretched background image, or black without one, before anything
    // here.
    DvSplashScreen::paint (g);
    g.setOpacity (1.0f);

    const auto box = layout.pictureBox;
    drawProductImage (g, getProductPicture(), box.getX(), box.getY(), box.getWidth(), box.getHeight());

    // The version text ends with the pointer size in bits, such as ", 64-bit".
    const auto version = juce::String::fromUTF8 (versionText.getCString())
                       + juce::String::formatted (", %d-bit", (int) sizeof (void*) * 8);
    g.setColour (greyText);
    g.setFont ((float) layout.smallSize);
    g.drawSingleLineText (version, w - widthOf (version, layout.smallSize) - 5, layout.versionBaseline);

    const juce::String caption (captionText);
    g.setColour (captionColour);
    g.setFont ((float) layout.captionSize);
    g.drawSingleLineText (caption, (w - widthOf (caption, layout.captionSize)) / 2, layout.captionBaseline);

    const juce::String legal (legalNoticeText);
    const int legalHeight = fitLegalNoticeHeight (layout.smallSize, w,
                                                  [&legal] (int height) { return widthOf (legal, height); });
    g.setColour (legalColour);
    g.setFont ((float) legalHeight);
    g.drawSingleLineText (legal, (w - widthOf (legal, legalHeight)) / 2, layout.legalBaseline);
}

void DvSplashScreen_Sennic::drawProductImage (juce::Graphics& g, const juce::Image& picture, int x, int y, int w, int h)
{
    // The "TM" size comes from the splash's own layout and not from the box passed in, so it
    // scales with the splash.
    const auto smallSize = getLayout (getWidth(), getHeight()).smallSize;
    const auto placed = fitPicture ({ x, y, w, h }, picture.getWidth(), picture.getHeight());

    g.setOpacity (1.0f);

    // With an invalid picture nothing is drawn, but "TM" still goes at the box's top right.
    if (picture.isValid())
        g.drawImage (picture, placed.toFloat(), juce::RectanglePlacement::stretchToFit);

    const juce::String sign ("TM");
    g.setColour (greyText);
    g.setFont ((float) smallSize);
    // The sign's right edge meets the picture's right edge, and its baseline sits one font height
    // below the picture's top.
    g.drawSingleLineText (sign, placed.getRight() - widthOf (sign, smallSize),
                          (int) ((float) placed.getY() + (float) smallSize));
}
