/*
 * Checks the program's look-and-feel and its multi-document panel on their own, without the main
 * window. The look-and-feel must override four colours and leave every other colour to JUCE's V2
 * defaults. The panel must place and paint its logo in the middle fifth of its area and let
 * changed documents close without a save question. The last test uses the full window fixture to
 * show that the logo appears again once the last document is closed.
 */
#include "support/WindowFixture.h"

//==============================================================================
TEST (LookAndFeel, SetsTheProgramsFourColours)
{
    sennicLookAndFeel laf;

    struct Row { int id; juce::uint32 colour; };
    const Row rows[] =
    {
        { juce::AlertWindow::backgroundColourId, 0xFFFCEFEF },
        { juce::ListBox::backgroundColourId,     0xFFFFFFFF },
        { juce::ListBox::outlineColourId,        0xFFF4999A },
        { juce::TextButton::buttonColourId,      0xFFF4999A },
    };

    // On a failure, std::hex makes the message give the colour id in hex.
    for (auto& r : rows)
        EXPECT_EQ (laf.findColour (r.id), juce::Colour (r.colour)) << std::hex << r.id;

    // Everything else is JUCE's own.
    juce::LookAndFeel_V2 juces;
    EXPECT_EQ (laf.findColour (juce::TextEditor::backgroundColourId), juces.findColour (juce::TextEditor::backgroundColourId));
}

TEST (DocumentPanel, PaintsItsLogoInTheMiddleFifth)
{
    sennic_MultiDocumentPanel panel;
    ASSERT_NE (panel.logo, nullptr);
    EXPECT_EQ (panel.logo->getDrawableBounds().getWidth(), 380.0f);
    EXPECT_EQ (panel.logo->getDrawableBounds().getHeight(), 383.0f);

    panel.setSize (800, 500);
    // The logo box is the middle fifth of each side: 800 / 5 = 160 wide from x 320, and 500 / 5 =
    // 100 high from y 200.
    EXPECT_EQ (panel.getLogoBounds(), juce::Rectangle<float> (320.0f, 200.0f, 160.0f, 100.0f));

    // Kept in proportion and centred: about 99 x 100, in the middle of the box.
    const auto placed = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (panel.logo->getDrawableBounds(), panel.getLogoBounds());
    // The 380 x 383 drawing is scaled by 100 / 383 to fit the box height, so its width is about
    // 99.2, centred on 320 + 160 / 2 = 400.
    EXPECT_NEAR (placed.getWidth(), 99.2f, 0.5f);
    EXPECT_NEAR (placed.getHeight(), 100.0f, 0.01f);
    EXPECT_NEAR (placed.getCentreX(), 400.0f, 0.01f);

    panel.setSize (333, 77);
    // At 333 x 77 the fifths are 66.6 and 15.4 and the offsets are 133.2 and 30.8; the expected
    // box holds them as whole pixels.
    EXPECT_EQ (panel.getLogoBounds(), juce::Rectangle<float> (133.0f, 31.0f, 67.0f, 15.0f));

    // The panel paints its background and the logo (pale grey around it).
    panel.setBackgroundColour (juce::Colour (0xFFF2F2F2));
    panel.setSize (800, 500);
    auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xFFF2F2F2));
    EXPECT_NE (image.getPixelAt (400, 250), juce::Colour (0xFFF2F2F2));
}

TEST (DocumentPanel, LetsEveryDocumentCloseWithoutAsking)
{
    sennic_MultiDocumentPanel panel;
    panel.setSize (400, 300);

    auto* document = new sennicComponent();
    // Marked as changed, so any close that asked first would raise a question here.
    document->changed();
    ASSERT_TRUE (panel.addDocument (document, juce::Colour (0xFFFCEFEF), true));

    EXPECT_TRUE (panel.tryToCloseDocument (document));

    bool answer = false;
    // The callback must run before the call returns, because answer is read straight after with no
    // message pumping.
    panel.tryToCloseDocumentAsync (document, [&] (bool ok) { answer = ok; });
    EXPECT_TRUE (answer);

    panel.closeDocumentAsync (document, true, nullptr);
    EXPECT_EQ (panel.getNumDocuments(), 0);
}

TEST_F (WindowFixture, ClosingTheLastDocumentShowsTheLogoAgain)
{
    invoke (ContentComp::fileClose);
    ASSERT_EQ (panel().getNumDocuments(), 0);

    auto image = panel().createComponentSnapshot (panel().getLocalBounds());
    const auto logo = panel().getLogoBounds().toNearestInt();
    int notGrey = 0;

    // Samples every third pixel of the logo box and counts those that differ from the background,
    // so a count above 50 means a drawing is there.
    for (int y = logo.getY(); y < logo.getBottom(); y += 3)
        for (int x = logo.getX(); x < logo.getRight(); x += 3)
            notGrey += image.getPixelAt (x, y) != juce::Colour (0xFFF2F2F2) ? 1 : 0;

    EXPECT_GT (notGrey, 50);
}
