// Loading shared libraries, looking up their exported names and releasing them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The operating system's dynamic-library facility behind an interface, so the plug-in
// host can be tested with a fake.
class LibraryLoader {
public:
    using Handle = void*; // opaque; nullptr stands for "not loaded"

    virtual ~LibraryLoader() = default;

    // Loads the library at path; nullptr when it cannot be loaded (never throws for that).
    virtual Handle load(const std::string& path) = 0;
    // The address of an exported name, nullptr when the library does not export it.
    virtual void* symbol(Handle library, const char* name) = 0;
    virtual void release(Handle library) = 0;
    // The file path of the loaded module as the system reports it; empty when unknown.
    virtual std::string modulePath(Handle library) = 0;
    // Why the last load failed, in the loader's words; empty when it did not say.
    virtual std::string loadError() const { return {}; }
    // The address ranges [first, second) the loaded module occupies; empty when unknown.
    using AddressRanges = std::vector<std::pair<std::uintptr_t, std::uintptr_t>>;
    virtual AddressRanges addressRanges(Handle) { return {}; }
};

// dlopen with RTLD_NOW | RTLD_LOCAL: unresolved symbols fail the load instead of a later
// call, and one plug-in's names never satisfy another's. Only a file that passes
// openTrusted() is loaded, and it is loaded from the folder descriptor that was judged.
class DlLibraryLoader final : public LibraryLoader {
public:
    enum class Unmapping {
        OnRelease,  // release() unmaps the library at once
        WithLoader, // release() only marks it; the loader's end unmaps it
    };
    explicit DlLibraryLoader(Unmapping unmapping = Unmapping::OnRelease) : m_unmapping(unmapping) {}
    // Unmaps the libraries whose release was put off.
    ~DlLibraryLoader() override;
    DlLibraryLoader(const DlLibraryLoader&) = delete;
    DlLibraryLoader& operator=(const DlLibraryLoader&) = delete;

    Handle load(const std::string& path) override;
    void* symbol(Handle library, const char* name) override;
    void release(Handle library) override;
    std::string modulePath(Handle library) override;
    std::string loadError() const override { return m_lastError; }
    AddressRanges addressRanges(Handle library) override;

    // Why the last load failed, as the dynamic loader said it; empty after a success.
    const std::string& lastError() const { return m_lastError; }

    // For tests: runs after a file was judged and before it is loaded, with its path.
    void setJudgedHook(std::function<void(const std::string&)> hook) { m_judged = std::move(hook); }

private:
    struct Loaded {
        Handle handle;
        int fd; // its folder, held while loaded: the /proc name stays this file's
        std::string path;
    };
    void forget(Handle library);

    Unmapping m_unmapping;
    std::vector<Handle> m_releasedLater;
    std::string m_lastError;
    std::vector<Loaded> m_loaded;
    std::function<void(const std::string&)> m_judged;
};
