#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    The panel of open documents inside the main window. It paints the program's
    logo in its middle fifth, where it shows while no document covers it, and lets
    every document close without asking: the main window asks about unsaved changes
    before it closes a document.
*/
class sennic_MultiDocumentPanel  : public juce::MultiDocumentPanel
{
public:
    /** An empty panel with the built-in logo. */
    sennic_MultiDocumentPanel();

    /** Deletes the logo; the base then closes and deletes every document without asking. */
    ~sennic_MultiDocumentPanel() override;

    //==============================================================================
    /** The background colour, then the logo fitted into the middle fifth. */
    void paint (juce::Graphics& g) override;

    /** The box the logo is fitted into: 0.4 of the size from the top left, 0.2 of it wide and high. */
    juce::Rectangle<float> getLogoBounds() const;

    /** Always agrees. */
    bool tryToCloseDocument (juce::Component* component) override;

    /** Always agrees. */
    void tryToCloseDocumentAsync (juce::Component* component, std::function<void (bool)> callback) override;

    //==============================================================================
    /** The logo made from the built-in picture; null when it cannot be decoded. */
    std::unique_ptr<juce::Drawable> logo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (sennic_MultiDocumentPanel)
};
