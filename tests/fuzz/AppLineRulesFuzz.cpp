// Fuzzes the line rules of a real document: the rule box's check and application of a
// typed rule (comboBoxChanged), applyRule on any text, and the rule derived from a
// cut-up text (setRuleFromText). Whatever the text, the engine's grid stays within its
// 50 lines of 20 words, and an accepted rule is one of 1 to 50 numbers of 1 to 20.
// Needs the windowing modules (SENNIC_FUZZ_APP=1) and a display (Xvfb).

#include "AppFuzzSupport.h"
#include "FuzzSupport.h"

#include "DvStringJuce.h"
#include "document/LineRules.h"
#include "WordMap.h"
#include "document/sennicComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // Never deleted at exit (see initialiseJuceForFuzzing); replaced now and then.
    sennicComponent* document = nullptr;
    int inputsSinceNewDocument = 0;

    void checkGrid (WordMap& grid)
    {
        FUZZ_CHECK (grid.getLineCount() >= 0 && grid.getLineCount() <= WordMap::maxLines);
        for (int i = 0; i < WordMap::maxLines + 2; ++i)
            FUZZ_CHECK (grid.getWordCount (i) >= 0 && grid.getWordCount (i) <= WordMap::maxWordsPerLine);
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // A fresh document now and then, so that the rule box does not grow without end.
    if (document == nullptr || ++inputsSinceNewDocument > 200)
    {
        delete document;
        document = new sennicComponent();
        inputsSinceNewDocument = 0;
    }

    // Text reaches the rule box from the keyboard or from a document file, always
    // through the runtime's bridge.
    const auto text = dvStringToJuceString (DvString (ExactText (data, size).untilNul().c_str()));
    auto& box = *document->rulecombobox;

    // Typed into the rule box: refused rules come back as "4 4 4 4".
    box.setText (text, juce::dontSendNotification);
    const auto typed = box.getText().trim();
    document->comboBoxChanged (&box);
    if (! isValidLineRule (typed))
        FUZZ_CHECK (box.getText() == "4 4 4 4");
    checkGrid (document->engine.grid);

    document->applyRule (text);
    checkGrid (document->engine.grid);

    document->setRuleFromText (text);
    checkGrid (document->engine.grid);

    auto plain = text;
    normaliseTypography (plain);
    return 0;
}
