/*
 * Tests the splash screen: its layout scaled from a 640 by 920 design, how a picture is fitted
 * into a box, how the legal notice's font shrinks to fit, and the built-in images. It also tests
 * the splash's life on a parent component. getLayout, fitPicture and fitLegalNoticeHeight are
 * static and are checked with plain numbers. The life-cycle tests create a splash with new and
 * call show or showWithImage, then pump the message loop or send a click or key; after that the
 * splash has removed itself and told its listener once.
 */
#include <gtest/gtest.h>

#include "DvSplashScreen_Sennic.h"
#include "BinaryData.h"

namespace
{
    // Counts splashScreenClosed calls, so a test can check the listener is told once per splash.
    struct CountingListener  : public IDvSplashScreenListener
    {
        void splashScreenClosed() override   { ++closed; }
        int closed = 0;
    };

    void pump (int ms)
    {
        // Runs queued messages and timers for the given milliseconds, which is what lets the
        // splash's timer fire in these tests.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    // One row of expected values for a given size. box is the picture box, and picture is the
    // result of fitting a 396 by 495 picture into it.
    struct LayoutCase
    {
        int w, h;
        int small, caption;
        juce::Rectangle<int> box, picture;
        int versionBaseline, captionBaseline, legalBaseline;
    };
}

//==============================================================================
TEST (SplashScreen, LaysItselfOutFromThe640By920Design)
{
    // At full size the 396 by 495 picture in a 396 by 485 box is bound by height: width
    // 396*485/495 = 388, centred at x = 122 + 8/2 = 126. At half size the width 396*242/495 =
    // 193.6 becomes 193, so it is truncated rather than rounded, and x = 61 + 5/2 = 63.
    const LayoutCase cases[] =
    {
        { 640, 920, 18, 36, { 122, 217, 396, 485 }, { 126, 217, 388, 485 }, 23, 806, 910 },
        { 320, 460, 10, 18, { 61, 108, 198, 242 },  { 63, 108, 193, 242 },  12, 403, 450 },
    };

    for (auto& c : cases)
    {
        const auto layout = DvSplashScreen_Sennic::getLayout (c.w, c.h);
        EXPECT_EQ (layout.smallSize, c.small) << c.w << "x" << c.h;
        EXPECT_EQ (layout.captionSize, c.caption) << c.w << "x" << c.h;
        EXPECT_EQ (layout.pictureBox, c.box) << c.w << "x" << c.h;
        EXPECT_EQ (DvSplashScreen_Sennic::fitPicture (layout.pictureBox, 396, 495), c.picture) << c.w << "x" << c.h;
        EXPECT_EQ (layout.versionBaseline, c.versionBaseline) << c.w << "x" << c.h;
        EXPECT_EQ (layout.captionBaseline, c.captionBaseline) << c.w << "x" << c.h;
        EXPECT_EQ (layout.legalBaseline, c.legalBaseline) << c.w << "x" << c.h;
    }

    // The "TM" sign sits at the picture's top right corner: right end 514, baseline 235.
    const auto picture = DvSplashScreen_Sennic::fitPicture (DvSplashScreen_Sennic::getLayout (640, 920).pictureBox, 396, 495);
    EXPECT_EQ (picture.getRight(), 514);
    // 18 is the small font size at 640 by 920, so the sign's baseline sits one small size below
    // the picture's top.
    EXPECT_EQ (picture.getY() + 18, 235);
}

TEST (SplashScreen, FontSizesStepWithTheHeightOnly)
{
    // The steps match 18 and 36 scaled by height/920 and rounded down, with 10 as a floor. For
    // example, 563*18/920 is about 11.01, giving 11, while 562 gives 10.996, so 10. Width plays no
    // part, and a zero size gets the floor.
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (100, 562).smallSize, 10);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (100, 563).smallSize, 11);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (100, 281).captionSize, 10);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (100, 282).captionSize, 11);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (9999, 100).smallSize, 10);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (0, 0).captionSize, 10);
}

// For the wide case, the scale 200/400 = 0.5 gives 200 by 50, and y = 20 + (200 - 50)/2 = 95.
TEST (SplashScreen, PicturesWiderThanTheBoxFitItsWidth)
{
    // A wide picture takes the box's width and is centred vertically.
    EXPECT_EQ (DvSplashScreen_Sennic::fitPicture ({ 10, 20, 200, 200 }, 400, 100), juce::Rectangle<int> (10, 95, 200, 50));
    // A broken picture leaves the box as it is instead of dividing by zero.
    EXPECT_EQ (DvSplashScreen_Sennic::fitPicture ({ 1, 2, 3, 4 }, 0, 0), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST (SplashScreen, TheLegalNoticeShrinksUntilItFitsAndStopsAtOne)
{
    // 10 pixels of width per point of height: at width 100 it may be 90 wide.
    auto tenPerPoint = [] (int height) { return height * 10; };
    // With tenPerPoint, height 9 is 90 wide, exactly nine tenths of 100, so the limit is
    // inclusive. Width 0 and a measure that never fits both stop at 1 instead of reaching zero.
    EXPECT_EQ (DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 1000, tenPerPoint), 18);
    EXPECT_EQ (DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 100, tenPerPoint), 9);
    EXPECT_EQ (DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 0, tenPerPoint), 1);
    EXPECT_EQ (DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 5, [] (int) { return 1000; }), 1);

    // With the real font, the notice fits nine tenths of the design width.
    const juce::String legal (DvSplashScreen_Sennic::legalNoticeText);
    // 576 is nine tenths of 640.
    const int height = DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 640, [&] (int h) { return juce::Font ((float) h).getStringWidth (legal); });
    EXPECT_LE (juce::Font ((float) height).getStringWidth (legal), 576);
}

TEST (SplashScreen, BuiltInPicturesDecodeAtTheirSizes)
{
    struct Picture { const char* data; int size; int w, h; bool alpha; };
    const Picture pictures[] =
    {
        { BinaryData::panel_logo_png,        BinaryData::panel_logo_pngSize,        380, 383, true },
        { BinaryData::document_icon_png,     BinaryData::document_icon_pngSize,     48,  48,  true },
        { BinaryData::splash_background_png, BinaryData::splash_background_pngSize, 640, 920, false },
        { BinaryData::product_picture_png,   BinaryData::product_picture_pngSize,   396, 495, true },
    };

    // Each built-in PNG must decode to its listed size, and only the background lacks an alpha
    // channel.
    for (auto& p : pictures)
    {
        auto image = juce::ImageFileFormat::loadFrom (p.data, (size_t) p.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.w);
        EXPECT_EQ (image.getHeight(), p.h);
        EXPECT_EQ (image.hasAlphaChannel(), p.alpha);
    }

    // The splash background: black to row 160, red rising to 255 at row 910, red to 918, the last row black.
    auto background = juce::ImageFileFormat::loadFrom (BinaryData::splash_background_png, (size_t) BinaryData::splash_background_pngSize);
    // Row 535 is midway between 160 and 910, so red near 128 shows a linear rise; green at (300,
    // 700) being 0 shows the ramp is pure red.
    EXPECT_EQ (background.getPixelAt (10, 0), juce::Colour (0xff000000));
    EXPECT_EQ (background.getPixelAt (10, 160), juce::Colour (0xff000000));
    EXPECT_NEAR (background.getPixelAt (10, 535).getRed(), 128, 1);
    EXPECT_EQ (background.getPixelAt (10, 910), juce::Colour (0xffff0000));
    EXPECT_EQ (background.getPixelAt (10, 918), juce::Colour (0xffff0000));
    EXPECT_EQ (background.getPixelAt (10, 919), juce::Colour (0xff000000));
    EXPECT_EQ (background.getPixelAt (300, 700).getGreen(), 0);
}

//==============================================================================
TEST (SplashScreen, GoesAtTheFirstTickAfterItsMinimumTime)
{
    juce::Component parent;
    parent.setSize (300, 200);
    CountingListener listener;

    // Made with new and never deleted here: on closing it leaves the parent, which the child count
    // checks.
    auto* splash = new DvSplashScreen_Sennic (&parent, &listener);
    // The minimum time is 300 ms, so nothing may close after 150 ms, and by 750 ms it must have
    // closed exactly once.
    splash->show ("Durvane Sennic", 300, 200, 300);

    EXPECT_EQ (splash->getName(), "Durvane Sennic");
    EXPECT_EQ (parent.getNumChildComponents(), 1);
    EXPECT_EQ (splash->getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    EXPECT_TRUE (splash->isAlwaysOnTop());

    pump (150);
    EXPECT_EQ (listener.closed, 0);
    EXPECT_EQ (parent.getNumChildComponents(), 1);

    pump (600);
    EXPECT_EQ (listener.closed, 1);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (SplashScreen, AClickOrAKeyRemovesItAtOnce)
{
    juce::Component parent;
    parent.setSize (300, 200);
    CountingListener listener;

    for (int way = 0; way < 2; ++way)
    {
        juce::Component::SafePointer<DvSplashScreen> splash (new DvSplashScreen_Sennic (&parent, &listener));
        // 0x7FFFFFFF, the largest int, keeps the timer from ever closing it, so only the click or
        // the key can.
        splash->show ("Durvane Sennic", 300, 200, 0x7FFFFFFF);

        if (way == 0)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const auto now = juce::Time::getCurrentTime();
            // A mouse-down event at the origin with one click and no drag, built by hand and sent
            // straight to the splash instead of through the desktop.
            splash->mouseDown (juce::MouseEvent (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                 splash.getComponent(), splash.getComponent(), now, {}, now, 1, false));
        }
        else
        {
            // Any key closes it, and keyPressed reports the key as used.
            EXPECT_TRUE (splash->keyPressed (juce::KeyPress ('x')));
        }

        // The SafePointer turning null shows the splash deleted itself.
        EXPECT_EQ (splash.getComponent(), nullptr);
        EXPECT_EQ (listener.closed, way + 1);
        EXPECT_EQ (parent.getNumChildComponents(), 0);
    }
}

TEST (SplashScreen, PaintsAtAnySizeWithoutTrouble)
{
    juce::Component parent;

    for (auto size : { juce::Point<int> (640, 920), juce::Point<int> (1, 1), juce::Point<int> (2000, 30), juce::Point<int> (0, 0) })
    {
        // There is no listener, and the 10 ms minimum never runs because the loop is not pumped,
        // so the test deletes each splash itself.
        auto* splash = new DvSplashScreen_Sennic (&parent, nullptr);
        splash->showWithImage ("Durvane Sennic",
                               juce::ImageCache::getFromMemory (BinaryData::splash_background_png, BinaryData::splash_background_pngSize),
                               size.x, size.y, 10);

        // A 0 by 0 component gives no snapshot to measure, so that size only has to be shown and
        // deleted without trouble.
        if (size.x > 0)
        {
            auto snapshot = splash->createComponentSnapshot (splash->getLocalBounds());
            EXPECT_EQ (snapshot.getWidth(), size.x);
        }

        delete splash;
    }
}
