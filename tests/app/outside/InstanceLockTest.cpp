#include <gtest/gtest.h>

#include "outside/InstanceHandOver.h"
#include "outside/InstanceLock.h"
#include "support/PumpMessages.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** A fresh folder in the temporary folder, with the given rights, deleted at the end. */
    class TempFolder
    {
    public:
        explicit TempFolder (mode_t mode = 0700)
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getNonexistentChildFile ("sennic-lock-test", "", false);
            folder.createDirectory();
            ::chmod (folder.getFullPathName().toRawUTF8(), mode);
        }

        ~TempFolder()   { folder.deleteRecursively(); }

        juce::File folder;
    };

    const passwd* otherUser()
    {
        return ::geteuid() == 0 ? ::getpwnam ("nobody") : nullptr;
    }

    void giveToOtherUser (const juce::File& f)
    {
        ::lchown (f.getFullPathName().toRawUTF8(), otherUser()->pw_uid, otherUser()->pw_gid);
    }

    mode_t modeOf (const juce::File& f)
    {
        struct stat info {};
        ::lstat (f.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    }

    const juce::String ownFallback = "sennic-" + juce::String ((juce::int64) ::geteuid());
}

//==============================================================================
TEST (InstanceLock, OneHolderAtATime)
{
    TempFolder place;

    auto first = std::make_unique<InstanceLock> ("Sennic", place.folder);
    EXPECT_TRUE (first->isHeld());

    const auto lockFile = place.folder.getChildFile ("Sennic.lock");
    EXPECT_TRUE (lockFile.existsAsFile());
    EXPECT_EQ (modeOf (lockFile) & 077, 0u);

    // Another start (another open of the same file, even in this process) cannot take it.
    InstanceLock second ("Sennic", place.folder);
    EXPECT_FALSE (second.isHeld());

    // Another name is another lock.
    InstanceLock other ("Other", place.folder);
    EXPECT_TRUE (other.isHeld());

    first.reset();
    InstanceLock third ("Sennic", place.folder);
    EXPECT_TRUE (third.isHeld());
}

TEST (InstanceLock, SaysWhereItIsAndWhetherAnotherHoldsIt)
{
    TempFolder place;

    struct Expected
    {
        bool held, heldByAnother;
        juce::File folder;
    };

    const auto check = [] (const InstanceLock& lock, const Expected& expected)
    {
        EXPECT_EQ (lock.isHeld(), expected.held);
        EXPECT_EQ (lock.isHeldByAnother(), expected.heldByAnother);
        EXPECT_EQ (lock.getFolder(), expected.folder);
    };

    InstanceLock holder ("Sennic", place.folder);
    check (holder, { true, false, place.folder });
    check (InstanceLock ("Sennic", place.folder), { false, true, place.folder });

    // A lock that cannot be taken at all is no one's to hand over to.
    TempFolder openFolder (0755);
    check (InstanceLock ("Sennic", openFolder.folder), { false, false, {} });

    const auto link = place.folder.getChildFile ("Linked.lock");
    ASSERT_EQ (::symlink (holder.getFolder().getChildFile ("Sennic.lock").getFullPathName().toRawUTF8(),
                          link.getFullPathName().toRawUTF8()), 0);
    check (InstanceLock ("Linked", place.folder), { false, false, {} });
}

TEST (InstanceLock, ASecondStartHandsOverOnlyToTheHolderOfTheLockItFound)
{
    // Two programs of one user with different runtime folders (two sessions), one of
    // them so deep that its hand-over cannot be a socket file.
    TempFolder first, secondParent;
    const auto second = secondParent.folder.getChildFile (juce::String::repeatedString ("deep-", 22));
    ASSERT_TRUE (second.createDirectory());
    ::chmod (second.getFullPathName().toRawUTF8(), 0700);

    juce::StringArray receivedByFirst, receivedBySecond;
    InstanceLock firstLock ("Sennic", first.folder), secondLock ("Sennic", second);
    ASSERT_TRUE (firstLock.isHeld() && secondLock.isHeld());

    InstanceHandOver firstListener (firstLock.getFolder(), "Sennic", [&] (const juce::String& t) { receivedByFirst.add (t); });
    InstanceHandOver secondListener (secondLock.getFolder(), "Sennic", [&] (const juce::String& t) { receivedBySecond.add (t); });
    ASSERT_TRUE (firstListener.isListening()) << firstListener.getProblem();
    ASSERT_TRUE (secondListener.isListening()) << secondListener.getProblem();
    EXPECT_TRUE (secondListener.getAddress().file.isEmpty());

    // A start in each session: each text goes to the program whose lock it found.
    for (const auto& folder : { second, first.folder })
    {
        InstanceLock found ("Sennic", folder);
        ASSERT_TRUE (found.isHeldByAnother());
        EXPECT_TRUE (InstanceHandOver::send (found.getFolder(), "Sennic", "Sennic/" + folder.getFileName()));
    }

    EXPECT_TRUE (pumpUntil ([&] { return receivedByFirst.size() + receivedBySecond.size() >= 2; }));
    pumpMessages (100);
    EXPECT_EQ (receivedBySecond, juce::StringArray ("Sennic/" + second.getFileName()));
    EXPECT_EQ (receivedByFirst, juce::StringArray ("Sennic/" + first.folder.getFileName()));
}

TEST (InstanceLock, OnlyAPrivateFolderOfThisUserIsUsed)
{
    TempFolder privateFolder (0700), openFolder (0755), sharedFolder (01777), fallbackParent (01777);

    const auto link = fallbackParent.folder.getChildFile ("link");
    ASSERT_EQ (::symlink (privateFolder.folder.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    const auto fallback = fallbackParent.folder.getChildFile (ownFallback);

    struct Case
    {
        juce::String runtimeFolder;
        juce::File expected;
    };

    const Case cases[] =
    {
        { privateFolder.folder.getFullPathName(),   privateFolder.folder },
        { openFolder.folder.getFullPathName(),      fallback },     // others may look in
        { sharedFolder.folder.getFullPathName(),    fallback },     // everyone may write
        { link.getFullPathName(),                   fallback },     // a link, wherever it leads
        { "relative/folder",                        fallback },
        { {},                                       fallback },
        { "/no/such/folder",                        fallback },
    };

    for (auto& c : cases)
        EXPECT_EQ (InstanceLock::findUserFolder (c.runtimeFolder, fallbackParent.folder), c.expected)
            << "runtime folder '" << c.runtimeFolder << "'";

    // The fallback folder is made with no rights for others, and used again as it is.
    EXPECT_EQ (modeOf (fallback), 0700u);
    EXPECT_TRUE (InstanceLock::isPrivateFolder (fallback));
}

TEST (InstanceLock, AFallbackFolderSomeoneElsePutThereIsNotUsed)
{
    // A link in the fallback folder's place.
    {
        TempFolder fallbackParent (01777), elsewhere (0700);
        const auto fallback = fallbackParent.folder.getChildFile (ownFallback);
        ASSERT_EQ (::symlink (elsewhere.folder.getFullPathName().toRawUTF8(), fallback.getFullPathName().toRawUTF8()), 0);

        EXPECT_EQ (InstanceLock::findUserFolder ({}, fallbackParent.folder), juce::File());

        InstanceLock lock ("Sennic", fallback);
        EXPECT_FALSE (lock.isHeld());
        EXPECT_FALSE (elsewhere.folder.getChildFile ("Sennic.lock").exists());
    }

    if (otherUser() == nullptr)
        GTEST_SKIP() << "needs root to make folders of another user";

    // A folder of another user, even one with no rights for others.
    TempFolder fallbackParent (01777);
    const auto fallback = fallbackParent.folder.getChildFile (ownFallback);
    ASSERT_EQ (::mkdir (fallback.getFullPathName().toRawUTF8(), 0700), 0);
    giveToOtherUser (fallback);

    EXPECT_EQ (InstanceLock::findUserFolder ({}, fallbackParent.folder), juce::File());
    EXPECT_EQ (InstanceLock::findUserFolder (fallback.getFullPathName(), fallbackParent.folder), juce::File());
}

TEST (InstanceLock, ALockFileThatIsNotOursIsLeftAlone)
{
    TempFolder place, elsewhere;
    const auto target = elsewhere.folder.getChildFile ("target");
    target.replaceWithText ("keep");

    const auto lockFile = place.folder.getChildFile ("Sennic.lock");
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), lockFile.getFullPathName().toRawUTF8()), 0);

    {
        InstanceLock lock ("Sennic", place.folder);
        EXPECT_FALSE (lock.isHeld());
    }

    EXPECT_EQ (target.loadFileAsString(), "keep");

    // Names that would leave the folder are refused.
    EXPECT_FALSE (InstanceLock ("../Sennic", place.folder).isHeld());
    EXPECT_FALSE (InstanceLock ({}, place.folder).isHeld());

    if (otherUser() == nullptr)
        GTEST_SKIP() << "needs root to make a file of another user";

    ASSERT_TRUE (lockFile.deleteFile());
    lockFile.replaceWithText ({});
    giveToOtherUser (lockFile);

    InstanceLock lock ("Sennic", place.folder);
    EXPECT_FALSE (lock.isHeld());
}

//==============================================================================
TEST (InstanceHandOver, TheSendBoundSurvivesTheMillisecondCounterWrapping)
{
    // getMillisecondCounter() wraps round to 0 every 49.7 days: a second start begun
    // just before that still has its whole time to reach the listener.
    const int limit = InstanceHandOver::sendTimeLimitMs;

    const struct { juce::uint32 startedAt; juce::uint32 elapsed; int left; } cases[] =
    {
        { 1000u,        0u,                  limit },
        { 1000u,        500u,                limit - 500 },
        { 1000u,        (juce::uint32) limit, 0 },
        { 0xffffff00u,  0u,                  limit },         // the limit ends after the wrap
        { 0xffffff00u,  0x100u,              limit - 0x100 }, // now just past 0
        { 0xffffff00u,  0x101u,              limit - 0x101 },
        { 0xfffffffeu,  (juce::uint32) limit - 1u, 1 },
        { 0xfffffffeu,  (juce::uint32) limit, 0 },
        { 0xfffff000u,  0xffff0000u,         0 },             // long past: never time left again
    };

    for (auto& c : cases)
        EXPECT_EQ (InstanceHandOver::timeLeftMs (c.startedAt, c.startedAt + c.elapsed, limit), c.left)
            << "started at " << c.startedAt << ", " << c.elapsed << " ms later";
}
