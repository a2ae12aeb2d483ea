// The container of a compiled help file, read with libmspack from bytes held in memory:
// the names it lists and the bytes of one object, each read with a size cap.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct mschm_decompressor;
struct mschmd_header;
struct mschmd_file;

class ChmArchive {
public:
    // The whole file's bytes; none when they are not a help file the library can list.
    static std::unique_ptr<ChmArchive> Open(std::string bytes);
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    // Every object the directory lists (internal "::" objects left out), sorted.
    std::vector<std::string> Names() const;
    // An object's bytes, or none when it is not listed, cannot be read, or when reading it
    // would mean more than `limit` bytes (its length, or for a compressed object also the
    // decompressed data in front of it).
    std::optional<std::string> extract(const std::string& name, uint64_t limit) const;

    struct System;

private:
    ChmArchive();

    std::string m_bytes;
    std::unique_ptr<System> m_system;
    mschm_decompressor* m_decompressor = nullptr;
    mschmd_header* m_header = nullptr;
    std::map<std::string, const mschmd_file*> m_objects;
    // Stand-ins for internal objects the directory does not list (see Open).
    std::unique_ptr<mschmd_file[]> m_absent;
};
