#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/**
    The single-instance lock of one user: a locked file in a folder that only this
    user can reach, so that starts of other users neither see nor block it.

    The folder is the user's runtime folder ($XDG_RUNTIME_DIR) when it is a folder of
    this user that nobody else may enter, otherwise "sennic-<uid>" in the temporary
    folder, made with the same rights. A folder or a lock file that another user owns,
    or a link in their place, is never used: the lock then cannot be taken, and the
    start behaves as if no other instance ran.

    The running instance listens for second starts beside its lock (InstanceHandOver),
    so that a second start hands over only to the holder of the lock it found.

    The lock is held while the object lives. Only Linux has one; elsewhere JUCE's own
    single-instance lock is used and this one is never held.
*/
class InstanceLock
{
public:
    /** Tries to take the lock of a name (the application's name) in this user's folder. */
    explicit InstanceLock (const juce::String& name);

    /** The same in a given folder, which must pass the same checks (tests use their own). */
    InstanceLock (const juce::String& name, const juce::File& folder);

    /** Lets the lock go. */
    ~InstanceLock();

    /** True when this process holds the lock. */
    bool isHeld() const noexcept;

    /** True when the lock file is this user's own and another holder has it: a running
        instance that a second start may hand its command line to (InstanceHandOver). */
    bool isHeldByAnother() const noexcept;

    /** The folder of the lock file, when it passed the checks (whoever holds the lock);
        an empty File otherwise. The hand-over is found beside it. */
    juce::File getFolder() const;

    //==============================================================================
    /** This user's folder for the lock, or an empty File when none is safe to use. */
    static juce::File findUserFolder();

    /** The folder chosen from a runtime folder's path (may be empty) and the folder in
        which "sennic-<uid>" is made when that one will not do. */
    static juce::File findUserFolder (const juce::String& runtimeFolder, const juce::File& fallbackParent);

    /** True when a path is a real folder (not a link) owned by this user that no one else
        may read, write or enter. */
    static bool isPrivateFolder (const juce::File& folder);

private:
    int fd = -1;
    bool heldByAnother = false;
    juce::File lockFolder;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};
