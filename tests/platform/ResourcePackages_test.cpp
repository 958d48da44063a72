/*
 * Checks how the graphics device finds named contents in attached zip packages and on the disk.
 * The tests write real archives with libzip to temporary files, attach them to a
 * NullGraphicsDevice and read the contents back through LoadResource or LoadTexture. The order of
 * the attach calls matters, because a later package hides entries of the same name in an earlier
 * one.
 */
#include "platform/NullGraphicsDevice.h"
#include "support/TestImages.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace
{
// Takes the length from the vector, so zero bytes inside binary contents, such as a PNG, are kept.
std::string Text(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Writes a zip package holding the given names and contents.
std::string WritePackage(const std::string& name, const std::map<std::string, std::string>& files)
{
    std::string path = TempFile(name);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& file : files)
    {
        // With a last argument of 0 libzip neither copies nor frees the data, and it reads it only
        // in zip_close. The map must therefore stay unchanged until the archive is closed.
        zip_source_t* source = zip_source_buffer(archive, file.second.data(), file.second.size(), 0);
        EXPECT_GE(zip_file_add(archive, file.first.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    return path;
}

class ResourcePackageTest : public testing::Test
{
protected:
    NullGraphicsDevice device;
    std::vector<unsigned char> bytes;
};
} // namespace

TEST_F(ResourcePackageTest, NamesMatchWithoutRegardToCaseOrSlashes)
{
    ASSERT_TRUE(device.AttachResource(WritePackage("names.paq", {{"Data/GUI/Screen.xml", "screen"}})))
        << device.GetErrorMessage();
    for (const char* name : {"Data/GUI/Screen.xml", "data\\gui\\screen.xml", "DATA/gui\\SCREEN.XML"})
    {
        ASSERT_TRUE(device.LoadResource(name, bytes)) << name;
        EXPECT_EQ(Text(bytes), "screen");
    }
    // One letter short of the real name: a matching beginning is not enough.
    EXPECT_FALSE(device.LoadResource("data/gui/screen.xm", bytes));
}

TEST_F(ResourcePackageTest, NewestPackageWinsAndTheDiskComesLast)
{
    std::string onDisk = TempFile("loose-file.txt");
    std::ofstream(onDisk) << "disk";
    ASSERT_TRUE(device.AttachResource(WritePackage("older.paq", {{"a.txt", "older"}, {"b.txt", "older b"}})));
    // The entry differs from the older one in case and still hides it, while b.txt, which this
    // package lacks, is found in the older one.
    ASSERT_TRUE(device.AttachResource(WritePackage("newer.paq", {{"A.TXT", "newer"}})));
    ASSERT_TRUE(device.LoadResource("a.txt", bytes));
    EXPECT_EQ(Text(bytes), "newer");
    ASSERT_TRUE(device.LoadResource("b.txt", bytes));
    EXPECT_EQ(Text(bytes), "older b");
    ASSERT_TRUE(device.LoadResource(onDisk, bytes));
    EXPECT_EQ(Text(bytes), "disk");
    EXPECT_FALSE(device.LoadResource(TempFile("nowhere.txt"), bytes));
    EXPECT_NE(device.GetErrorMessage().find("nowhere.txt"), std::string::npos);
}

TEST_F(ResourcePackageTest, PackageThatIsNoZipIsRefused)
{
    std::string path = TempFile("plain.paq");
    std::ofstream(path) << "this is not a zip file at all, only some text";
    EXPECT_FALSE(device.AttachResource(path));
    // The ending is libzip's own error text, so the reason is passed on and not only the path.
    EXPECT_EQ(device.GetErrorMessage(), "Can't open resource package " + path + ": Not a zip archive");
    EXPECT_FALSE(device.AttachResource(TempFile("missing.paq")));
    EXPECT_NE(device.GetErrorMessage().find("missing.paq"), std::string::npos);
}

TEST_F(ResourcePackageTest, TexturesLoadFromPackages)
{
    std::vector<unsigned char> png;
    ASSERT_TRUE(device.LoadResource(WritePatternPng("packed.png", 3, 5), png));
    ASSERT_TRUE(device.AttachResource(WritePackage("textures.paq", {{"texture/Packed.png", Text(png)}})));
    TextureHandle texture = device.LoadTexture("TEXTURE\\packed.PNG");
    ASSERT_NE(texture, 0u) << device.GetErrorMessage();
    EXPECT_EQ(device.GetTextureWidth(texture, true), 3);
    // True asks for the size of the image and false for that of the texture, whose height of 5 is
    // padded to 8, the next power of two.
    EXPECT_EQ(device.GetTextureHeight(texture, false), 8);
    // (2, 4) is the last pixel of the 3 x 5 image, so a wrong row length or flipped rows would
    // show here.
    EXPECT_EQ(device.LockTexture(texture, true, 2, 4, 1, 1)[0], PatternPixel(2, 4));
}
