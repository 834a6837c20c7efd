/*
 * Checks a splash screen from two sides: the static layout helpers of DvSplashScreen_Sennic, whose
 * results for a window size are compared with worked numbers, and a live splash shown inside a
 * parent component while the JUCE message loop is pumped. The live tests count closes through
 * CountingListener and watch the splash through a SafePointer, which goes null once the splash has
 * deleted itself after a click, a key or its minimum time. WindowWithEditor and giveFocus build a
 * desktop window shaped like the main window. This lets key routing and modal blocking be checked
 * through a real peer, whose focus arrives asynchronously.
 */
#include <gtest/gtest.h>

#include "shell/DvSplashScreen_Sennic.h"
#include "BinaryData.h"

namespace
{
    struct CountingListener  : public IDvSplashScreenListener
    {
        // Every test expects exactly one call per splash, so a close reported twice shows up as a
        // count one too high.
        void splashScreenClosed() override   { ++closed; }
        int closed = 0;
    };

    void pump (int ms)
    {
        // Runs the message loop for up to ms milliseconds, so the splash's timer and async calls
        // get their turn; the timing tests rely on this real time passing.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** Counts the keys that reach it and uses them up, as the main window's command keys do. */
    struct CommandKeys  : public juce::KeyListener
    {
        // Returning true uses the key up; a count of 0 after a key therefore shows that the splash
        // took it first.
        bool keyPressed (const juce::KeyPress&, juce::Component*) override   { ++count; return true; }
        int count = 0;
    };

    /** A top-level window laid out as the main window is: a bar above a content area that
        holds an idea editor; its key listener runs the commands. */
    struct WindowWithEditor  : public juce::Component
    {
        WindowWithEditor()
        {
            setWantsKeyboardFocus (true);
            addAndMakeVisible (bar);
            addAndMakeVisible (content);
            content.addAndMakeVisible (editor);
            editor.setMultiLine (true);
            editor.setText ("the rain falls softly", false);
            setBounds (100, 100, 400, 300);
            // The bar takes the top 30 pixels and the content the remaining 400x270, the exact
            // size the tests pass to show(), so a splash in the content covers everything but the
            // bar.
            bar.setBounds (0, 0, 400, 30);
            content.setBounds (0, 30, 400, 270);
            editor.setBounds (10, 10, 200, 100);
            addKeyListener (&commands);
            // Putting the window on the desktop gives it a peer, which the tests need for
            // handleKeyPress.
            addToDesktop (0);
            setVisible (true);
        }

        ~WindowWithEditor() override
        {
            // The listener is a member, so it is detached here, before the members are destroyed.
            removeKeyListener (&commands);
        }

        juce::Component bar, content;
        juce::TextEditor editor;
        CommandKeys commands;
    };

    /** Gives a component of a window on the screen the keyboard focus, waiting for the
        X server to map the window first. */
    bool giveFocus (juce::Component& c)
    {
        // Up to 100 tries of 20 ms, about two seconds: a grab can fail until the window system has
        // mapped the window, so it is retried between pumps.
        for (int i = 0; i < 100 && ! c.hasKeyboardFocus (false); ++i)
        {
            c.grabKeyboardFocus();
            pump (20);
        }

        return c.hasKeyboardFocus (false);
    }

    struct LayoutCase
    {
        // Each row gives a window size and the font sizes, picture box, fitted picture and three
        // baselines expected for it.
        int w, h;
        int small, caption;
        juce::Rectangle<int> box, picture;
        int versionBaseline, captionBaseline, legalBaseline;
    };
}

//==============================================================================
TEST (SplashScreen, LaysItselfOutFromThe640By920Design)
{
    // For the design size the 396x495 picture fits a 396x485 box by height: width 396*485/495 =
    // 388, centred at x 122+(396-388)/2 = 126. At half size, 396*242/495 = 193.6 gives 193 and x
    // 61+5/2 = 63. The small size there is 10, not 9, because of the floor of 10.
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
        // 396x495 is the size of the built-in product picture checked in
        // BuiltInPicturesDecodeAtTheirSizes.
        EXPECT_EQ (DvSplashScreen_Sennic::fitPicture (layout.pictureBox, 396, 495), c.picture) << c.w << "x" << c.h;
        EXPECT_EQ (layout.versionBaseline, c.versionBaseline) << c.w << "x" << c.h;
        EXPECT_EQ (layout.captionBaseline, c.captionBaseline) << c.w << "x" << c.h;
        EXPECT_EQ (layout.legalBaseline, c.legalBaseline) << c.w << "x" << c.h;
    }

    // The "TM" sign sits at the picture's top right corner: right end 514, baseline 235.
    const auto picture = DvSplashScreen_Sennic::fitPicture (DvSplashScreen_Sennic::getLayout (640, 920).pictureBox, 396, 495);
    // 126 + 388 = 514, and 217 plus the small size 18 gives the baseline 235.
    EXPECT_EQ (picture.getRight(), 514);
    EXPECT_EQ (picture.getY() + 18, 235);
}

TEST (SplashScreen, FontSizesStepWithTheHeightOnly)
{
    // The sizes scale down with the height and stay whole numbers: 562*18/920 is just under 11 and
    // gives 10, 563 gives 11. Likewise 281*36/920 gives 10 for the caption and 282 gives 11. Width
    // has no effect, and zero size still gives the floor of 10.
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (100, 562).smallSize, 10);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (100, 563).smallSize, 11);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (100, 281).captionSize, 10);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (100, 282).captionSize, 11);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (9999, 100).smallSize, 10);
    EXPECT_EQ (DvSplashScreen_Sennic::getLayout (0, 0).captionSize, 10);
}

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
    // 18 points are 180 wide, within 900; at width 100 the limit is 90, met first at 9. Width 0,
    // or a measure that never fits, stops the shrinking at 1.
    EXPECT_EQ (DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 1000, tenPerPoint), 18);
    EXPECT_EQ (DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 100, tenPerPoint), 9);
    EXPECT_EQ (DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 0, tenPerPoint), 1);
    EXPECT_EQ (DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 5, [] (int) { return 1000; }), 1);

    // With the real font, the notice fits nine tenths of the design width.
    const juce::String legal (DvSplashScreen_Sennic::legalNoticeText);
    const int height = DvSplashScreen_Sennic::fitLegalNoticeHeight (18, 640, [&] (int h) { return juce::Font ((float) h).getStringWidth (legal); });
    // 576 is nine tenths of the 640 design width.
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

    for (auto& p : pictures)
    {
        // Decodes each embedded image from memory to check its size and whether it carries alpha.
        auto image = juce::ImageFileFormat::loadFrom (p.data, (size_t) p.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.w);
        EXPECT_EQ (image.getHeight(), p.h);
        EXPECT_EQ (image.hasAlphaChannel(), p.alpha);
    }

    // The splash background: black to row 160, red rising to 255 at row 910, red to 918, the last row black.
    auto background = juce::ImageFileFormat::loadFrom (BinaryData::splash_background_png, (size_t) BinaryData::splash_background_pngSize);
    EXPECT_EQ (background.getPixelAt (10, 0), juce::Colour (0xff000000));
    EXPECT_EQ (background.getPixelAt (10, 160), juce::Colour (0xff000000));
    // Row 535 lies halfway from 160 to 910, so the rising red is about half of 255.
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

    // Not deleted here: the test expects the splash to take itself out of the parent once it
    // closes. The arguments are width 300, height 200 and a minimum of 300 ms.
    auto* splash = new DvSplashScreen_Sennic (&parent, &listener);
    splash->show ("Durvane Sennic", 300, 200, 300);

    EXPECT_EQ (splash->getName(), "Durvane Sennic");
    EXPECT_EQ (parent.getNumChildComponents(), 1);
    EXPECT_EQ (splash->getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    EXPECT_TRUE (splash->isAlwaysOnTop());

    pump (150);
    // At 150 ms the minimum has not passed; 600 ms more lets it pass and a tick follow.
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
        // The largest int as the minimum time means only the click or key can close it during the
        // test.
        splash->show ("Durvane Sennic", 300, 200, 0x7FFFFFFF);

        if (way == 0)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const auto now = juce::Time::getCurrentTime();
            // A made-up single click at (0, 0) is given straight to mouseDown, with no window
            // system involved.
            splash->mouseDown (juce::MouseEvent (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                 splash.getComponent(), splash.getComponent(), now, {}, now, 1, false));
        }
        else
        {
            EXPECT_TRUE (splash->keyPressed (juce::KeyPress ('x')));
        }

        // Null right after the call means the splash deleted itself synchronously, without any
        // pumping.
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
        auto* splash = new DvSplashScreen_Sennic (&parent, nullptr);
        splash->showWithImage ("Durvane Sennic",
                               juce::ImageCache::getFromMemory (BinaryData::splash_background_png, BinaryData::splash_background_pngSize),
                               size.x, size.y, 10);

        // Only sizes with a width are snapshotted; the 0x0 case checks just that constructing,
        // showing and deleting it cause no trouble.
        if (size.x > 0)
        {
            auto snapshot = splash->createComponentSnapshot (splash->getLocalBounds());
            EXPECT_EQ (snapshot.getWidth(), size.x);
        }

        // Deleted by hand, since without pumping the 10 ms minimum never ends the splash.
        delete splash;
    }
}

//==============================================================================
TEST (SplashScreen, HoldsEveryKeyOfItsWindowWhereverTheFocusGoes)
{
    // The window hands a key to the component it last focused: an editor under the
    // picture (when the keyboard comes back from a menu) or the window itself, whose key
    // listener runs the commands. Either way the picture takes the key and goes.
    const auto ctrl = juce::ModifierKeys::commandModifier;

    struct Case { const char* name; bool focusEditor; juce::KeyPress key; };
    const Case cases[] =
    {
        { "Backspace with the idea selected", true,  juce::KeyPress (juce::KeyPress::backspaceKey) },
        { "a letter in the editor",           true,  juce::KeyPress ('x', 0, 'x') },
        { "Ctrl+Q on the window",             false, juce::KeyPress ('q', ctrl, 0) },
        { "Return on the window",             false, juce::KeyPress (juce::KeyPress::returnKey) },
    };

    for (auto& c : cases)
    {
        WindowWithEditor window;
        CountingListener listener;
        ASSERT_TRUE (giveFocus (window.editor)) << c.name;
        // With all text selected, a Backspace or letter that reached the editor would change its
        // text, which the check below would catch.
        window.editor.selectAll();

        // Parented to the content, so the bar stays outside the splash.
        juce::Component::SafePointer<DvSplashScreen> splash (new DvSplashScreen_Sennic (&window.content, &listener));
        splash->show ("Durvane Sennic", 400, 270, 0x7FFFFFFF);

        // The focus moves on after the picture came up.
        ASSERT_TRUE (giveFocus (c.focusEditor ? static_cast<juce::Component&> (window.editor) : window)) << c.name;

        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        // Sent through the peer, the key starts at the focused component, as a real key does.
        EXPECT_TRUE (peer->handleKeyPress (c.key)) << c.name;

        EXPECT_EQ (splash.getComponent(), nullptr) << c.name;
        EXPECT_EQ (listener.closed, 1) << c.name;
        EXPECT_EQ (window.editor.getText(), "the rain falls softly") << c.name;
        EXPECT_EQ (window.commands.count, 0) << c.name;

        // Once it has gone, keys reach the window again.
        window.grabKeyboardFocus();
        // After the splash has gone, the same window's Ctrl+Q must reach the command listener, and
        // no modal component may be left.
        peer->handleKeyPress (juce::KeyPress ('q', ctrl, 0));
        EXPECT_EQ (window.commands.count, 1) << c.name;
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << c.name;
    }
}

TEST (SplashScreen, LeavesTheWindowsBarUsableButNotWhatItCovers)
{
    WindowWithEditor window;
    juce::Component::SafePointer<DvSplashScreen> splash (new DvSplashScreen_Sennic (&window.content, nullptr));
    splash->show ("Durvane Sennic", 400, 270, 0x7FFFFFFF);

    EXPECT_TRUE (splash->isCurrentlyModal());
    // The splash is modal, yet the bar, a sibling of the content, must stay usable while the
    // content, editor and window count as blocked.
    EXPECT_FALSE (window.bar.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_TRUE (window.editor.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_TRUE (window.content.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_TRUE (window.isCurrentlyBlockedByAnotherModalComponent());

    // Deleted from outside (a resize of the window does that), it lets go of the keys.
    delete splash.getComponent();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_FALSE (window.editor.isCurrentlyBlockedByAnotherModalComponent());
}

TEST (SplashScreen, ABoxAlreadyInFrontKeepsTheKeysUntilItCloses)
{
    WindowWithEditor window;
    juce::Component box;
    box.setBounds (150, 150, 100, 50);
    box.addToDesktop (0);
    box.setVisible (true);
    // A modal box is up before the splash is shown.
    box.enterModalState (false);

    juce::Component::SafePointer<DvSplashScreen> splash (new DvSplashScreen_Sennic (&window.content, nullptr));
    splash->show ("Durvane Sennic", 400, 270, 0x7FFFFFFF);
    // With false, any modal level counts, so this checks the splash is not in the modal stack at
    // all while the box is.
    EXPECT_FALSE (splash->isCurrentlyModal (false));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &box);

    box.exitModalState (0);
    // Two timer ticks plus margin give the splash time to notice the box has closed and take the
    // modal state itself.
    pump (2 * DvSplashScreen::tickIntervalMs + 100);
    ASSERT_NE (splash.getComponent(), nullptr);
    EXPECT_TRUE (splash->isCurrentlyModal());

    window.getPeer()->handleKeyPress (juce::KeyPress ('x', 0, 'x'));
    EXPECT_EQ (splash.getComponent(), nullptr);
    EXPECT_EQ (window.commands.count, 0);
}
