// The checks that keep damaged asset files away from raylib's loaders.
#include "asset_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>

#include "support/workdir.h"

namespace tarvok::asset_check {
namespace {

namespace fs = std::filesystem;

// ---- models: OBJ and MTL files ----------------------------------------------

// Three corners with a texture coordinate and a normal each; the faces are added per case.
const std::string triangle_head = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nusemtl a\n";

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

TEST(ObjCheck, HoldsEveryFileToWhatRaylibsReaderTakesSafely)
{
    struct Case {
        const char* what;
        std::string text;
        bool safe;
    };
    const Case cases[] = {
        {"triangles", triangle_head + "f 1/1/1 2/1/1 3/1/1\n", true},
        {"relative indices counting back from the lines read so far",
         triangle_head + "f -3/-1/-1 -2/-1/-1 -1/-1/-1\nv 0 0 1\nf -4 -3 -1\n", true},
        {"a quad and a pentagon (the reader's fan still fits)", triangle_head + "v 1 1 0\nv 2 2 0\nf 1 2 4 3\nf 1 2 5 4 3\n",
         true},
        {"CRLF line ends, the longest line the reader takes",
         "# " + repeated('x', 4092) + "\r\nv 0 0 0\r\nf 1 1 1\r\n", true},
        {"last line without a line end", triangle_head + "f 1 2 3", true},
        {"faces of fewer than three corners make no triangle", triangle_head + "f 1 99\nf\n", true},

        {"vertex index past the end", triangle_head + "f 1 2 99999999\n", false},
        {"vertex index 0 with no vertex", "f 0 0 0\n", false},
        {"index too large for the reader's integer", triangle_head + "f 1 2 4294967298\n", false},
        {"relative index before the first vertex", triangle_head + "f -4 -2 -1\n", false},
        {"relative index to a vertex declared only later", "v 0 0 0\nf -1 -1 -2\nv 1 0 0\n", false},
        {"texture index past the end", triangle_head + "f 1/1/1 2/2/1 3/1/1\n", false},
        {"relative texture index before the first", triangle_head + "f 1/-2 2/1 3/1\n", false},
        {"normal index past the end", triangle_head + "f 1//1 2//1 3//2\n", false},
        {"empty normal index (read as 0) with no normals", "v 0 0 0\nf 1// 1// 1//\n", false},
        {"8-corner face", triangle_head + "f 1 2 3 1 2 3 1 2\n", false},
        {"6-corner face", triangle_head + "f 1 2 3 1 2 3\n", false},
        {"comment of 4095 bytes", "# " + repeated('x', 4093) + "\nv 0 0 0\n", false},
        {"line of 4096 bytes", triangle_head + "f 1 2 3" + repeated(' ', 4089) + "\n", false},
        {"a line that ends the file without a line end, 4095 bytes after one", "v 0 0 0\n" + repeated('#', 4095), false},
        {"NUL byte first", std::string("\0v 0 0 0\n", 9), false},
        {"NUL byte in a line", triangle_head + std::string("f 1 2\0 99999\n", 13), false},
        {"carriage returns around an empty line (the reader's length wraps)", "v 0 0 0\r\r\rv 1 0 0\n", false},
        {"end-of-text byte, where Windows stops reading", "v 0 0 0\n\x1a\nf 1 1 1\n", false},
        {"mtllib without a name", "mtllib \nv 0 0 0\n", false},
        {"group without a name", "v 0 0 0\ng \n", false},
    };
    for (const Case& c : cases) {
        const ObjReport report = checkObj(c.text);
        EXPECT_EQ(report.problem.empty(), c.safe) << c.what << ": " << report.problem;
    }
}

TEST(ObjCheck, ReportsTheMaterialLibraryAndTheLargestFaceAsTheReaderSeesThem)
{
    const ObjReport report = checkObj("mtllib first.mtl\nmtllib  second lib.mtl\nv 0 0 0\nf 1 1 1 1\nf 1 1 1\n");
    EXPECT_EQ(report.problem, "");
    EXPECT_EQ(report.material_library, "second lib.mtl");  // the last one, to the end of its line
    EXPECT_EQ(report.most_corners, 4);
}

TEST(ObjCheck, MaterialFilesAndWhatIsNotARegularFile)
{
    EXPECT_EQ(checkMtl("newmtl a\nKd 1 0 0\nNs 250\n"), "");
    EXPECT_NE(checkMtl("newmtl " + repeated('a', 4095) + "\n"), "");
    EXPECT_NE(checkMtl(std::string("newmtl a\n\0", 10)), "");

    test::ScopedWorkDir dir;
    std::ofstream("ok.obj") << triangle_head << "f 1 2 3\n";
    std::ofstream("m.mtl") << "newmtl a\nKd 1 0 0\n";
    EXPECT_EQ(checkObjFile("ok.obj").problem, "");

    // The material library is read from the model's folder too.
    fs::create_directory("sub");
    std::ofstream("sub/ok.obj") << triangle_head << "f 1 2 3\n";
    std::ofstream("sub/m.mtl") << "newmtl " << repeated('a', 5000) << "\n";
    EXPECT_NE(checkObjFile("sub/ok.obj").problem, "");
    fs::remove("sub/m.mtl");
    EXPECT_EQ(checkObjFile("sub/ok.obj").problem, "");  // no library only costs the materials

    // A FIFO would block the reader for good; a directory is no model either.
    ASSERT_EQ(mkfifo("sub/m.mtl", 0600), 0);
    EXPECT_NE(checkObjFile("sub/ok.obj").problem, "");
    ASSERT_EQ(mkfifo("fifo.obj", 0600), 0);
    EXPECT_NE(checkObjFile("fifo.obj").problem, "");
    fs::create_directory("dir.obj");
    EXPECT_NE(checkObjFile("dir.obj").problem, "");
    EXPECT_NE(checkObjFile("missing.obj").problem, "");
}

TEST(ObjCheck, ShippedModelsAreTrianglesTheReaderTakesSafely)
{
    std::set<std::string> checked;
    for (const fs::directory_entry& entry : fs::directory_iterator(test::sourceAssetsDir() / "models")) {
        if (entry.path().extension() != ".obj") continue;
        const ObjReport report = checkObjFile(entry.path());
        EXPECT_EQ(report.problem, "") << entry.path();
        // Triangles only: none is left to the reader's own triangulation.
        EXPECT_EQ(report.most_corners, 3) << entry.path();
        EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / report.material_library)) << entry.path();
        checked.insert(entry.path().filename().string());
    }
    EXPECT_EQ(checked, (std::set<std::string>{"button.obj", "grass.obj", "tomato.obj"}));
}

}  // namespace
}  // namespace tarvok::asset_check
