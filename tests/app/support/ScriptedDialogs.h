#pragma once

#include "common/Dialogs.h"

#include <deque>
#include <functional>
#include <vector>

//==============================================================================
/**
    A DialogPresenter for tests: it records every box and chooser and answers at
    once from queues of scripted replies (OK, Yes and "cancelled" when a queue is
    empty). Installed for its lifetime.
*/
class ScriptedDialogs  : public DialogPresenter
{
public:
    struct Shown
    {
        juce::String kind;      // "message", "async", "okcancel", "yesnocancel", "threebutton", "open", "save"
        juce::String title;
        juce::String message;
    };

    ScriptedDialogs()            { DialogPresenter::set (this); }
    ~ScriptedDialogs() override  { DialogPresenter::set (nullptr); }

    std::vector<Shown> shown;
    std::deque<bool> okCancelAnswers;
    std::deque<int> yesNoCancelAnswers;
    std::deque<int> threeButtonAnswers;      // 1 first, 2 second, 0 cancel (the answer when empty)
    std::deque<juce::File> fileAnswers;      // a default-constructed File means "cancelled"

    /** Run while a three-button question is up, before it is answered, one a question
        (nothing when the queue is empty): what the user or another program does meanwhile. */
    std::deque<std::function<void()>> whileThreeButtonUp;

    void showMessageBox (juce::MessageBoxIconType, const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "message", title, message });
    }

    void showMessageBoxAsync (juce::MessageBoxIconType, const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "async", title, message });
    }

    bool showOkCancelBox (juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                          const juce::String&, const juce::String&) override
    {
        shown.push_back ({ "okcancel", title, message });
        return pop (okCancelAnswers, true);
    }

    int showYesNoCancelBox (juce::MessageBoxIconType, const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ "yesnocancel", title, message });
        return pop (yesNoCancelAnswers, 1);
    }

    int showThreeButtonBox (juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                            const juce::String&, const juce::String&, const juce::String&) override
    {
        shown.push_back ({ "threebutton", title, message });

        if (auto meanwhile = pop (whileThreeButtonUp, std::function<void()>()))
            meanwhile();

        return pop (threeButtonAnswers, 0);
    }

    bool browseForFileToOpen (const juce::String& title, const juce::File&, const juce::String&, juce::File& result) override
    {
        shown.push_back ({ "open", title, {} });
        result = pop (fileAnswers, juce::File());
        return result != juce::File();
    }

    bool browseForFileToSave (const juce::String& title, const juce::File&, const juce::String&, bool, juce::File& result) override
    {
        shown.push_back ({ "save", title, {} });
        result = pop (fileAnswers, juce::File());
        return result != juce::File();
    }

    /** How many boxes of one kind were shown. */
    int count (const juce::String& kind) const
    {
        int n = 0;
        for (auto& s : shown)
            n += s.kind == kind ? 1 : 0;
        return n;
    }

private:
    template <typename T>
    static T pop (std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;

        auto value = queue.front();
        queue.pop_front();
        return value;
    }
};
