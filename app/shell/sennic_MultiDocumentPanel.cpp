/*
 * Paints the built-in logo over the panel's background, and agrees to every close request, since
 * the window asks about unsaved changes before it closes a document.
 */
#include "shell/sennic_MultiDocumentPanel.h"

#include "BinaryData.h"
#include "common/BuiltInPictures.h"

sennic_MultiDocumentPanel::sennic_MultiDocumentPanel()
    : logo (createBuiltInDrawable (BinaryData::panel_logo_png, BinaryData::panel_logo_pngSize))
{
}

sennic_MultiDocumentPanel::~sennic_MultiDocumentPanel()
{
    logo.reset();
}

//==============================================================================
juce::Rectangle<float> sennic_MultiDocumentPanel::getLogoBounds() const
{
    // For a 500 by 300 panel this is the box at (200, 120), 100 wide and 60 high;
    // proportionOfWidth rounds to whole pixels.
    return { (float) proportionOfWidth (0.4f), (float) proportionOfHeight (0.4f),
             (float) proportionOfWidth (0.2f), (float) proportionOfHeight (0.2f) };
}

void sennic_MultiDocumentPanel::paint (juce::Graphics& g)
{
    juce::MultiDocumentPanel::paint (g);

    // With no logo, only the background is painted.
    if (logo != nullptr)
        logo->drawWithin (g, getLogoBounds(), juce::RectanglePlacement::centred, 1.0f);
}

//==============================================================================
bool sennic_MultiDocumentPanel::tryToCloseDocument (juce::Component*)
{
    return true;
}

void sennic_MultiDocumentPanel::tryToCloseDocumentAsync (juce::Component*, std::function<void (bool)> callback)
{
    if (callback != nullptr)
        callback (true);
}
