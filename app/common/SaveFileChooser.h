#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

//==============================================================================
/**
    JUCE's own chooser for a file to save, the one shown where the desktop offers no
    chooser of its own, with the keyboard focus in its name box whenever the box has
    the keyboard (a window manager may hand it over only after the box is up): a typed
    name goes there, and Return saves under it. (JUCE's FileChooser shows the same box with the
    focus elsewhere, so that typing went nowhere and Return saved under the proposed
    name.) The box is JUCE's FileChooserDialogBox holding a FileBrowserComponent in
    save mode, and asks before a file is overwritten when told to.
*/
class SaveFileChooser
{
public:
    /** A chooser that proposes initialFileOrFolder and lists the files matching the
        patterns ("*.sennic;*.txt"; empty for all). Not shown yet. */
    SaveFileChooser (const juce::String& title, const juce::File& initialFileOrFolder,
                     const juce::String& patterns, bool warnAboutOverwriting);

    /** Takes the box down if it is still up, as cancelled. */
    ~SaveFileChooser();

    //==============================================================================
    /** Shows the box modally, centred, with the focus in its name box, and returns at
        once; isFinished() tells when it was answered. */
    void show();

    /** Shows the box and waits in its modal loop until it is answered; true, with the
        file in result, when a file was chosen. The focus goes back where it was. */
    bool runModally (juce::File& result);

    /** True once the box was answered (or taken down). */
    bool isFinished() const noexcept                { return *answer >= 0; }

    /** The chosen file; none while the box is up or when it was cancelled. */
    juce::File getResult() const;

    //==============================================================================
    /** The box itself. */
    juce::FileChooserDialogBox& getDialogBox() noexcept     { return box; }

    /** The box's name box, where a typed name goes. */
    juce::TextEditor* getNameBox() const;

private:
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;

    // The box's answer, -1 while it is up: shared with the box's callback, which may
    // come after the chooser is gone.
    std::shared_ptr<int> answer = std::make_shared<int> (-1);

    JUCE_DECLARE_NON_COPYABLE (SaveFileChooser)
};
