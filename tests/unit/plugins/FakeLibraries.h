// A LibraryLoader double: "libraries" are tables of functions of this test program, and
// every call they receive is recorded with the library's number.
#pragma once

#include "platform/DynamicLibrary.h"
#include "plugins/PluginHost.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// One call received by a fake library: the library's number N, the entry point's name and its
// arguments as text. Tests compare the whole record.
struct RecordedCall {
    int library;
    std::string name;
    std::string arguments;
    bool operator==(const RecordedCall&) const = default;
};

// A function-local static shared by every FakeExports instantiation; nothing here empties it, so a
// test that reads it clears it itself.
inline std::vector<RecordedCall>& recordedCalls()
{
    static std::vector<RecordedCall> calls;
    return calls;
}

// Pointers are printed with %p so tests can compare the exact window pointer and buffer address a
// call received; 32 bytes holds any such text.
inline std::string pointerText(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// The one call of one fake library that throws after it was recorded; none by default.
struct PlannedFailure {
    // With the default library 0 and an empty entry point, no call of a fake numbered other than 0
    // matches.
    int library = 0;
    std::string entryPoint;
};
inline PlannedFailure& plannedFailure()
{
    static PlannedFailure failure;
    return failure;
}

// The entry points of fake library N; Answer is what its _DoCanClose returns.
template <int N, std::intptr_t Answer = 1> struct FakeExports {
    // The call is pushed before the planned failure is checked. A failing call therefore still
    // appears in recordedCalls(), and the exception then reaches whoever called the entry point.
    static void Record(const char* name, std::string arguments = {})
    {
        recordedCalls().push_back({N, name, std::move(arguments)});
        if (plannedFailure().library == N && plannedFailure().entryPoint == name) {
            throw std::runtime_error("kaputt");
        }
    }
    static void InformFullVersion(int32_t v) { Record("_InformFullVersion", std::to_string(v)); }
    static void InformProgrammName(const char* t) { Record("_InformProgrammName", t); }
    static void InformProgrammInternalName(const char* t)
    {
        Record("_InformProgrammInternalName", t);
    }
    static void InformProgrammVersion(const char* t) { Record("_InformProgrammVersion", t); }
    static void InformProgrammArt(int32_t v) { Record("_InformProgrammArt", std::to_string(v)); }
    static void InformPlugInRevision(int32_t a, int32_t b)
    {
        Record("_InformPlugInRevision", std::to_string(a) + " " + std::to_string(b));
    }
    // Records the caption and hint buffers as the host passed them, then overwrites them. Library
    // 2, for example, writes "&Eintrag 2" and "Hinweis 2", cut to MenuTextSize.
    static void GetDLLMenu(char* caption, char* hint)
    {
        Record("_GetDLLMenu", std::string(caption) + "|" + hint);
        std::snprintf(caption, MenuTextSize, "&Eintrag %d", N);
        std::snprintf(hint, MenuTextSize, "Hinweis %d", N);
    }
    // Gives the window pointer, the integer, the string's text and the string's address, so a test
    // sees both what was passed and which buffer carried it.
    static std::string Window(void* w, int32_t v, const char* c)
    {
        return pointerText(w) + " " + std::to_string(v) + " " + c + " " + pointerText(c);
    }
    static void DoCreate(void* w, int32_t v, const char* c)
    {
        Record("_DoCreate", Window(w, v, c));
    }
    static void DoFirstActivate(void* w, int32_t v, const char* c)
    {
        Record("_DoFirstActivate", Window(w, v, c));
    }
    static std::intptr_t DoCanClose(void* w, int32_t v, const char* c)
    {
        Record("_DoCanClose", Window(w, v, c));
        // The reply comes from the template argument, so a test picks it by choosing the
        // instantiation; FakeExports<3, 0>, for example, answers 0.
        return Answer;
    }
    static void DoClose(void* w, int32_t v, const char* c) { Record("_DoClose", Window(w, v, c)); }
    static void DoMenuClick(void* w, const char* c)
    {
        Record("_DoMenuClick", pointerText(w) + " " + c);
    }
    // Records the buffer's content on entry, then writes the answer followed by N, such as
    // "Version 2", cut to InfoTextSize.
    static void Text(const char* name, char* text, const char* answer)
    {
        Record(name, text);
        std::snprintf(text, InfoTextSize, "%s %d", answer, N);
    }
    static void DoIdentName(char* t) { Text("_DoIdentName", t, "Name"); }
    static void DoIdentVersion(char* t) { Text("_DoIdentVersion", t, "Version"); }
    static void DoDesignedFor(char* t) { Text("_DoDesignedFor", t, "Fuer"); }
    static void DoLicence(char* t) { Text("_DoLicence", t, "Lizenz"); }
    static void DoShowAbout(const char* c) { Record("_DoShowAbout", c); }

    // Maps each exported name to its function's address cast to void*, the form symbol() returns.
    // A test puts this map into FakeLoader::exports under a file name.
    static std::map<std::string, void*> All()
    {
        const auto address = [](auto function) {
            return reinterpret_cast<void*>(function);
        };
        return {{"_InformFullVersion", address(&InformFullVersion)},
                {"_InformProgrammName", address(&InformProgrammName)},
                {"_InformProgrammInternalName", address(&InformProgrammInternalName)},
                {"_InformProgrammVersion", address(&InformProgrammVersion)},
                {"_InformProgrammArt", address(&InformProgrammArt)},
                {"_InformPlugInRevision", address(&InformPlugInRevision)},
                {"_GetDLLMenu", address(&GetDLLMenu)},
                {"_DoCreate", address(&DoCreate)},
                {"_DoFirstActivate", address(&DoFirstActivate)},
                {"_DoCanClose", address(&DoCanClose)},
                {"_DoClose", address(&DoClose)},
                {"_DoMenuClick", address(&DoMenuClick)},
                {"_DoIdentName", address(&DoIdentName)},
                {"_DoIdentVersion", address(&DoIdentVersion)},
                {"_DoDesignedFor", address(&DoDesignedFor)},
                {"_DoLicence", address(&DoLicence)},
                {"_DoShowAbout", address(&DoShowAbout)}};
    }
};

class FakeLoader final : public LibraryLoader {
public:
    struct Library {
        std::string path;
        std::map<std::string, void*> symbols;
    };

    // Exports of the library loaded from a file of this name (the last part of its path);
    // files not listed load with no exports; files in refused do not load.
    std::map<std::string, std::map<std::string, void*>> exports;
    // File names here make load() return null after the attempt is recorded.
    std::set<std::string> refused;

    std::vector<std::string> attempts; // every path load() was asked for
    // Owns every library ever loaded. Entries are never erased, so each handle stays valid for the
    // loader's lifetime, even after release.
    std::vector<std::unique_ptr<Library>> libraries;
    std::vector<std::string> released;
    // Counts every symbol() call, whether or not the name was found.
    int lookups = 0;

    std::vector<std::string> loadedNames() const
    {
        std::vector<std::string> names;
        for (const auto& library : libraries) {
            names.push_back(library->path);
        }
        return names;
    }

    Handle load(const std::string& path) override
    {
        attempts.push_back(path);
        // The name is taken after the last '/'. Without a '/', find_last_of gives npos, and npos +
        // 1 wraps to 0, so the whole path is used.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        if (refused.contains(name)) {
            return nullptr;
        }
        // exports[name] inserts an empty map for an unlisted file, which gives a library with no
        // exports rather than a refused one.
        libraries.push_back(std::make_unique<Library>(Library{path, exports[name]}));
        return libraries.back().get();
    }
    void* symbol(Handle library, const char* name) override
    {
        ++lookups;
        // The handle is the Library pointer returned by load(), so only handles from this loader
        // may be passed in.
        const auto& symbols = static_cast<Library*>(library)->symbols;
        const auto found = symbols.find(name);
        return found == symbols.end() ? nullptr : found->second;
    }
    void release(Handle library) override
    {
        // Only notes the path. The Library object stays in libraries, so a released handle can
        // still be looked up.
        released.push_back(static_cast<Library*>(library)->path);
    }
    std::string modulePath(Handle library) override { return static_cast<Library*>(library)->path; }
    // Every failure gives the same text, whichever file was refused.
    std::string loadError() const override { return "refused by the test"; }
};

// Records what the host does to the "PlugIns" menu.
class RecordingMenu final : public PluginMenu {
public:
    struct Entry {
        std::string caption; // "-" for the separator
        std::string hint;
        int32_t tag;
        bool operator==(const Entry&) const = default;
    };

    bool shown = false;
    std::vector<Entry> entries;
    std::vector<std::string> operations; // "remove N" and "free N" in order

    void show() override { shown = true; }
    Item addEntry(const std::string& caption, const std::string& hint, int32_t tag) override
    {
        entries.push_back({caption, hint, tag});
        // The returned item is the entry's 1-based position, separators included. "remove 2" in
        // operations therefore means the second entry added.
        return reinterpret_cast<Item>(entries.size());
    }
    Item addSeparator() override
    {
        entries.push_back({"-", "", 0});
        return reinterpret_cast<Item>(entries.size());
    }
    void remove(Item item) override
    {
        // The item is printed back as that position, so operations can be checked against the
        // order of entries.
        operations.push_back("remove " + std::to_string(reinterpret_cast<std::uintptr_t>(item)));
    }
    void free(Item item) override
    {
        operations.push_back("free " + std::to_string(reinterpret_cast<std::uintptr_t>(item)));
    }
};
