#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/file.h"

namespace platform {

// A loading archive over an open file, read in large blocks.
class FileLoadArchive : public Archive {
public:
    explicit FileLoadArchive(File& file, std::string path = {});

    bool IsStoring() const override { return false; }
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    // The file's size, for a regular file.
    std::optional<std::uint64_t> Size() const override;

private:
    File& m_file;
    std::string m_path;
};

// A storing archive that hands every byte to a sink (a file, or the safe-save writer).
class SinkStoreArchive : public Archive {
public:
    // describe() names the failure for the user: the sink's own error text.
    SinkStoreArchive(ByteSink& sink, std::string path, std::string (*describe)(ByteSink&));

    bool IsStoring() const override { return true; }
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;

private:
    ByteSink& m_sink;
    std::string m_path;
    std::string (*m_describe)(ByteSink&);
};

}  // namespace platform
