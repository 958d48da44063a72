#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;

// Resource files from zip packages (".paq") and from the disk. Names match
// a package's entries without regard to letter case and slash direction.
class ResourcePackages
{
public:
    ResourcePackages() = default;
    ResourcePackages(const ResourcePackages&) = delete;
    ResourcePackages& operator=(const ResourcePackages&) = delete;
    ~ResourcePackages();

    bool Attach(const std::string& fileName, std::string& error);
    // The newest package holding the name wins; the disk comes last.
    bool Load(const std::string& name, std::vector<unsigned char>& bytes, std::string& error) const;

private:
    struct Package
    {
        zip* archive;
        std::unordered_map<std::string, std::uint64_t> entries;
    };
    bool LoadEntry(const Package& package, std::uint64_t index, std::vector<unsigned char>& bytes,
                   const std::string& name, std::string& error) const;

    std::vector<Package> packages_;
};
