#pragma once

#include "shell/DvSplashScreen.h"
#include "DvString.h"

//==============================================================================
/**
    The program's splash screen: the product picture, the version, a caption and a
    legal notice over the background, laid out from a 640 x 920 design scaled to
    the splash's size.
*/
class DvSplashScreen_Sennic  : public DvSplashScreen
{
public:
    /** A splash for a parent and a listener, with the program's version. */
    DvSplashScreen_Sennic (juce::Component* parent, IDvSplashScreenListener* listener);

    ~DvSplashScreen_Sennic() override;

    /** The background, the product picture with its "TM" sign, the version, the caption and the legal notice. */
    void paint (juce::Graphics& g) override;

    /** Fits a picture into a box with its proportions kept, draws it and puts "TM" at its top right corner. */
    void drawProductImage (juce::Graphics& g, const juce::Image& picture, int x, int y, int w, int h);

    //==============================================================================
    /** Where everything goes at one size of the splash. */
    struct Layout
    {
        int smallSize = 0;              ///< font height of the version, the "TM" sign and the legal notice's start
        int captionSize = 0;            ///< font height of the caption
        juce::Rectangle<int> pictureBox;
        int versionBaseline = 0;
        int captionBaseline = 0;
        int legalBaseline = 0;
    };

    /** The layout at a width and height. */
    static Layout getLayout (int width, int height);

    /** The part of a box that a picture of iw x ih takes when fitted with its proportions kept. */
    static juce::Rectangle<int> fitPicture (juce::Rectangle<int> box, int iw, int ih);

    /** The font height of the legal notice: from startHeight down, one step at a time, until
        widthAtHeight (height) is at most nine tenths of the splash's width; never below 1. */
    static int fitLegalNoticeHeight (int startHeight, int splashWidth,
                                     const std::function<int (int)>& widthAtHeight);

    //==============================================================================
    static constexpr const char* captionText = "Lyric cut-ups from your own words";
    static constexpr const char* legalNoticeText = "Copyright (C) Durvane. All rights reserved. Sennic is a trademark of Durvane.";

    /** The version text shown at the top right. */
    DvString versionText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DvSplashScreen_Sennic)
};
