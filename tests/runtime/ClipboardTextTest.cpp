#include "ClipboardText.h"

#include <gtest/gtest.h>

TEST (dvSetClipboardText, EmptyTextIsRefused)
{
    EXPECT_EQ (dvSetClipboardText (""), -1);
    EXPECT_EQ (dvSetClipboardText (nullptr), -1);
}

#if defined (_WIN32)
// The Windows clipboard needs no GUI of the program's own; what it then holds is
// checked in the Windows platform tests.
TEST (dvSetClipboardText, ReachesTheWindowsClipboard)
{
    EXPECT_EQ (dvSetClipboardText ("abc"), 0);
}
#else
// Without a running JUCE GUI there is no clipboard to reach; the windowed
// behaviour is tested under Xvfb in the application's tests.
TEST (dvSetClipboardText, UnreachableWithoutAGui)
{
    EXPECT_EQ (dvSetClipboardText ("abc"), -1);
}
#endif
