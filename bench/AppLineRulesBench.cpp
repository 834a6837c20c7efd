// Opening a document that holds many different line rules: reading it into a new
// document, and the rule box's change message that follows; and the rule box's Delete
// button on a box of many rules. Time must grow linearly with the number of rules
// (10,000 about 10 times 1,000).

#include <benchmark/benchmark.h>

#include "storage/DocumentFormat.h"
#include "document/sennicComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    /** Rule number i: four numbers of 1 to 20, different for every i below 160,000. */
    juce::String ruleNumber (int i)
    {
        juce::String rule;

        for (int n = 0; n < 4; ++n, i /= 20)
            rule << (n > 0 ? " " : "") << (i % 20 + 1);

        return rule;
    }

    /** A document file holding the given number of different rules and a short cut-up. */
    juce::File makeDocumentWithRules (int count)
    {
        DocumentContents contents;
        contents.ideas[0] = "rain falls on the old town";

        for (int i = 0; i < count; ++i)
            contents.rules.add (ruleNumber (i));

        contents.cutUp = "rain falls\non the old town";

        const auto file = juce::File::createTempFile (".sennic");
        const auto stored = buildStoredDocument (contents);
        file.replaceWithData (stored.data(), stored.size());
        return file;
    }

    void openDocumentWithRules (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        const auto file = makeDocumentWithRules (count);

        for (auto _ : state)
        {
            state.PauseTiming();
            auto document = std::make_unique<sennicComponent>();
            state.ResumeTiming();

            if (! document->loadFromFile (file))
                state.SkipWithError ("the document could not be read");

            // What the rule box's change message, delivered later, does.
            document->comboBoxChanged (document->rulecombobox.get());

            if (document->rulecombobox->getNumItems() < count)
                state.SkipWithError ("rules are missing from the rule box");

            state.PauseTiming();
            document.reset();
            state.ResumeTiming();
        }

        state.SetItemsProcessed ((int64_t) count * (int64_t) state.iterations());
        file.deleteFile();
    }

    void deleteRuleFromMany (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        juce::StringArray rules;

        for (int i = 0; i < count; ++i)
            rules.add (ruleNumber (i));

        auto document = std::make_unique<sennicComponent>();
        auto& box = *document->rulecombobox;

        for (auto _ : state)
        {
            // A box of the rules with one in the middle selected, as a document leaves it.
            state.PauseTiming();
            box.clear (juce::dontSendNotification);
            for (int i = 0; i < count; ++i)
                box.addItem (rules[i], i + 1);
            box.setSelectedItemIndex (box.getNumItems() / 2, juce::dontSendNotification);
            state.ResumeTiming();

            document->buttonClicked (document->deleteRuleButton.get());

            state.PauseTiming();
            if (box.getNumItems() != count - 1)
                state.SkipWithError ("Delete did not remove exactly one rule");
            state.ResumeTiming();
        }

        state.SetItemsProcessed ((int64_t) count * (int64_t) state.iterations());
    }
}

BENCHMARK (openDocumentWithRules)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond);
BENCHMARK (deleteRuleFromMany)->Arg (1000)->Arg (10000)->Arg (30000)->Arg (130000)->Unit (benchmark::kMillisecond);
