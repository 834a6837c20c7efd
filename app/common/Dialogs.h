#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/**
    Every message box and file chooser of the program goes through here, so that
    tests can answer them at once instead of waiting for a person.

    The presenter in force is JUCE's real boxes (modal where the program asks for
    modal ones); a test installs another with DialogPresenter::set.
*/
class DialogPresenter
{
public:
    virtual ~DialogPresenter() = default;

    /** A modal box with one OK button: refusals and warnings. */
    virtual void showMessageBox (juce::MessageBoxIconType icon,
                                 const juce::String& title,
                                 const juce::String& message) = 0;

    /** A box that returns at once and stays up until dismissed: reports. */
    virtual void showMessageBoxAsync (juce::MessageBoxIconType icon,
                                      const juce::String& title,
                                      const juce::String& message) = 0;

    /** A modal OK/Cancel question; true when OK was pressed. Empty button texts mean JUCE's own. */
    virtual bool showOkCancelBox (juce::MessageBoxIconType icon,
                                  const juce::String& title,
                                  const juce::String& message,
                                  const juce::String& okText = {},
                                  const juce::String& cancelText = {}) = 0;

    /** A modal Yes/No/Cancel question: 1 for yes, 2 for no, 0 for cancel (JUCE's codes). */
    virtual int showYesNoCancelBox (juce::MessageBoxIconType icon,
                                    const juce::String& title,
                                    const juce::String& message) = 0;

    /** A modal question with three buttons of the given texts: 1 for the first, 2 for
        the second, 0 for the third, which Escape presses too. In JUCE's box the first
        letter of each of the first two texts is its key. Presenters that do not offer
        it show the Yes/No/Cancel box, whose answers mean the same. */
    virtual int showThreeButtonBox (juce::MessageBoxIconType icon,
                                    const juce::String& title,
                                    const juce::String& message,
                                    const juce::String& firstText,
                                    const juce::String& secondText,
                                    const juce::String& cancelText)
    {
        juce::ignoreUnused (firstText, secondText, cancelText);
        return showYesNoCancelBox (icon, title, message);
    }

    /** A modal chooser for an existing file; false when the user cancelled. */
    virtual bool browseForFileToOpen (const juce::String& title,
                                      const juce::File& initialFileOrFolder,
                                      const juce::String& patterns,
                                      juce::File& result) = 0;

    /** A modal chooser for a file to write; false when the user cancelled. */
    virtual bool browseForFileToSave (const juce::String& title,
                                      const juce::File& initialFileOrFolder,
                                      const juce::String& patterns,
                                      bool warnAboutOverwriting,
                                      juce::File& result) = 0;

    //==============================================================================
    /** The presenter in force. */
    static DialogPresenter& get();

    /** Installs another presenter (not owned); nullptr brings back JUCE's boxes. */
    static void set (DialogPresenter* replacement);
};
