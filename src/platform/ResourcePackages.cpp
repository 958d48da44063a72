/*
 * Reads whole resources into memory, from zip archives first and the disk last. Attach opens an
 * archive and indexes its entries by a normalised name; Load normalises the name asked for in the
 * same way and lets LoadEntry unpack the match by its index. The archives stay open until the
 * destructor, as each such load reads from them.
 */
#include "platform/ResourcePackages.h"

#include <zip.h>

#include <fstream>
#include <iterator>

namespace
{
// Folds ASCII letters only, so other bytes must match exactly: "Art\Tree.PNG" becomes
// "art/tree.png".
std::string PackageKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
    {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// Keeps the letter case, unlike PackageKey, as a file system may tell cases apart.
std::string DiskPath(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}
} // namespace

ResourcePackages::~ResourcePackages()
{
    for (Package& p : packages_)
        zip_discard(p.archive);
}

bool ResourcePackages::Attach(const std::string& fileName, std::string& error)
{
    int code = 0;
    zip_t* archive = zip_open(fileName.c_str(), ZIP_RDONLY, &code);
    if (!archive)
    {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = "Can't open resource package " + fileName + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    Package package{archive, {}};
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
    {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // emplace keeps the first, so of entries with equal keys the one with the lowest index is
        // found.
        if (name)
            package.entries.emplace(PackageKey(name), static_cast<std::uint64_t>(i));
    }
    // Goes to the front because Load stops at the first match.
    packages_.insert(packages_.begin(), std::move(package));
    return true;
}

bool ResourcePackages::Load(const std::string& name, std::vector<unsigned char>& bytes, std::string& error) const
{
    const std::string key = PackageKey(name);
    for (const Package& p : packages_)
    {
        auto it = p.entries.find(key);
        // A hit is final: if the entry can't be read, neither an older package nor the disk is
        // tried.
        if (it != p.entries.end())
            return LoadEntry(p, it->second, bytes, name, error);
    }
    std::ifstream file(DiskPath(name), std::ios::binary);
    if (!file)
    {
        error = "Can't find resource " + name;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad())
    {
        error = "Can't read resource " + name;
        return false;
    }
    return true;
}

bool ResourcePackages::LoadEntry(const Package& package, std::uint64_t index, std::vector<unsigned char>& bytes,
                                 const std::string& name, std::string& error) const
{
    zip_stat_t stat;
    zip_file_t* file = nullptr;
    // The size must be known, as it sets the buffer and the read is checked against it.
    if (zip_stat_index(package.archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        file = zip_fopen_index(package.archive, index, 0);
    if (!file)
    {
        error = "Can't open resource " + name + ": " + zip_strerror(package.archive);
        return false;
    }
    bytes.resize(stat.size);
    zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
    {
        error = "Can't read resource " + name + " from its package";
        return false;
    }
    return true;
}
