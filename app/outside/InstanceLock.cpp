/*
 * Decides whether this process is the single running instance by taking an exclusive, non-blocking
 * flock on "<name>.lock" in a folder only this user can reach. The one-argument constructor picks
 * that folder with findUserFolder: XDG_RUNTIME_DIR when it is private, else a "sennic-<uid>"
 * folder made under /tmp. The lock lasts as long as the open descriptor, so it is released when
 * the object is destroyed. On other platforms every member reports no lock and no folder.
 */
#include "outside/InstanceLock.h"

#if JUCE_LINUX
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #include <cerrno>
#endif

#if JUCE_LINUX

//==============================================================================
InstanceLock::InstanceLock (const juce::String& name)
    : InstanceLock (name, findUserFolder())
{
}

InstanceLock::InstanceLock (const juce::String& name, const juce::File& folderToUse)
{
    // Every early return leaves fd at -1 and heldByAnother false, so both isHeld and
    // isHeldByAnother read false.
    if (name.isEmpty() || name.containsChar ('/') || folderToUse == juce::File() || ! isPrivateFolder (folderToUse))
        return;

    const auto path = folderToUse.getChildFile (name + ".lock").getFullPathName();

    // Never through a link, and only a regular file of this user: the folder is private,
    // so anything else in it was put there on purpose and is left alone.
    fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);

    if (fd < 0)
        return;

    struct stat info {};

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_uid != ::geteuid())
    {
        ::close (fd);
        fd = -1;
        return;
    }

    // Set before trying the lock, so getFolder still gives the folder when another instance holds
    // it, and a second start can find where that holder listens.
    lockFolder = folderToUse;

    // LOCK_NB makes this fail at once rather than wait. Only EWOULDBLOCK means another holder; any
    // other error leaves heldByAnother false.
    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        heldByAnother = errno == EWOULDBLOCK;
        ::close (fd);
        fd = -1;
    }
}

InstanceLock::~InstanceLock()
{
    // Closing the descriptor releases the flock.
    if (fd >= 0)
        ::close (fd);
}

bool InstanceLock::isHeld() const noexcept
{
    return fd >= 0;
}

bool InstanceLock::isHeldByAnother() const noexcept
{
    return heldByAnother;
}

juce::File InstanceLock::getFolder() const
{
    return lockFolder;
}

//==============================================================================
bool InstanceLock::isPrivateFolder (const juce::File& folder)
{
    struct stat info {};

    // lstat makes a link to a folder fail S_ISDIR. The mask rejects any group or other permission
    // bits: 0700 passes, 0750 fails.
    return folder.getFullPathName().startsWithChar ('/')
        && ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISDIR (info.st_mode)
        && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0;
}

juce::File InstanceLock::findUserFolder (const juce::String& runtimeFolder, const juce::File& fallbackParent)
{
    // An empty or relative runtime folder is skipped and the fallback is used.
    if (juce::File::isAbsolutePath (runtimeFolder))
    {
        const juce::File folder (runtimeFolder);

        if (isPrivateFolder (folder))
            return folder;
    }

    if (fallbackParent == juce::File())
        return {};

    const auto folder = fallbackParent.getChildFile ("sennic-" + juce::String ((juce::int64) ::geteuid()));

    // Made with no rights for others; one that was already there counts only when it
    // passes the same checks (a stranger may have made it first).
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return {};

    return isPrivateFolder (folder) ? folder : juce::File();
}

juce::File InstanceLock::findUserFolder()
{
    // An unset variable gives an empty string, which sends findUserFolder to /tmp.
    const auto* runtime = std::getenv ("XDG_RUNTIME_DIR");
    return findUserFolder (runtime != nullptr ? juce::String::fromUTF8 (runtime) : juce::String(),
                           juce::File ("/tmp"));
}

#else

InstanceLock::InstanceLock (const juce::String&)                       {}
InstanceLock::InstanceLock (const juce::String&, const juce::File&)    {}
InstanceLock::~InstanceLock() = default;
bool InstanceLock::isHeld() const noexcept                              { return false; }
bool InstanceLock::isHeldByAnother() const noexcept                     { return false; }
juce::File InstanceLock::getFolder() const                              { return {}; }
bool InstanceLock::isPrivateFolder (const juce::File&)                  { return false; }
juce::File InstanceLock::findUserFolder (const juce::String&, const juce::File&)   { return {}; }
juce::File InstanceLock::findUserFolder()                               { return {}; }

#endif
