// The terrain without a device: the height under a point on tilted planes and off the grid, the
// cell split and which lists each triangle lands in, grid rebuilds and material deletes keeping
// what was painted, the scene file (and what it refuses), the brushes file and brush work.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "CommandRun.h"
#include "SceneTestSupport.h"
#include "TempWorkingDirectory.h"
#include "nodes/terrain/TNode_Terra.h"
#include "nodes/terrain/TTerraBrushes.h"
#include "nodes/terrain/TTerraSplat.h"
#include "nodes/terrain/TTerrainGrid.h"
#include "platform/Paths.h"
#include "scene/TSceneFile.h"

namespace {

// A 5 x 4 grid over 8 x 6 units: cells of 2 x 2.
TTerrainGrid SmallGrid()
{
    TTerrainGrid grid;
    // Rebuild takes the two extents and then the two vertex counts. The spacing is the extent
    // divided by one less than the count: 8 / (5 - 1) = 2 and 6 / (4 - 1) = 2. The vertices
    // therefore fall at x = -4, -2, 0, 2, 4 and z = 3, 1, -1, -3.
    grid.Rebuild(8.0f, 6.0f, 5, 4);
    return grid;
}

// Puts every vertex on the plane y = a x + b z + c. Any point interpolated inside a triangle of
// the grid must then land on that same plane, whichever way the cell is split.
void SetPlane(TTerrainGrid& grid, float a, float b, float c)
{
    for (TTerraVertex& v : grid.vertices) {
        v.y = a * v.x + b * v.z + c;
    }
}

TEST(TerrainGridTest, VerticesSpanTheExtentRowsRuningTowardsMinusZ)
{
    const TTerrainGrid grid = SmallGrid();
    // At takes (column, row). Column 0 sits at -sizeX / 2 = -4, and row 0 at +sizeZ / 2 = 3, so
    // later rows step towards -Z.
    EXPECT_FLOAT_EQ(grid.At(0, 0).x, -4.0f);
    EXPECT_FLOAT_EQ(grid.At(0, 0).z, 3.0f);
    EXPECT_FLOAT_EQ(grid.At(4, 3).x, 4.0f);
    EXPECT_FLOAT_EQ(grid.At(4, 3).z, -3.0f);
    // A vertex made by Rebuild starts on material 1 at full brightness.
    EXPECT_EQ(grid.At(2, 1).TextIndex, 1);
    EXPECT_EQ(grid.At(2, 1).brightness, 255);
    // A default-constructed grid already holds 18 x 18 vertices over 120 units without any call to
    // Rebuild.
    const TTerrainGrid fresh;
    EXPECT_EQ(fresh.NumX, 18);
    EXPECT_EQ(fresh.NumZ, 18);
    EXPECT_FLOAT_EQ(fresh.sizeX, 120.0f);
}

TEST(TerrainGridTest, HeightAtLiesOnTiltedPlanesInBothTrianglesAndClampsOutside)
{
    TTerrainGrid grid = SmallGrid();
    struct Plane {
        float a, b, c;
    };
    // The four planes are flat, tilted along x only, tilted along z only, and tilted along both,
    // with offsets of either sign.
    const Plane planes[] = {{0.0f, 0.0f, 2.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, -0.75f, 1.0f}, {0.3f, 0.2f, -1.0f}};
    for (const Plane& p : planes) {
        SetPlane(grid, p.a, p.b, p.c);
        // Outside the grid, HeightAt is expected to clamp the point onto the extent. The reference
        // plane is therefore evaluated at the clamped x and z, not at the raw point.
        auto expected = [&](float x, float z) {
            return p.a * std::clamp(x, -4.0f, 4.0f) + p.b * std::clamp(z, -3.0f, 3.0f) + p.c;
        };
        // Inside: each cell at a point either side of its 00-11 diagonal.
        for (float x = -3.7f; x < 4.0f; x += 0.9f) {
            for (float z = -2.8f; z < 3.0f; z += 0.7f) {
                EXPECT_NEAR(grid.HeightAt(x, z), expected(x, z), 1e-4f) << x << ", " << z;
            }
        }
        // Outside, along every edge and beyond every corner.
        const float outside[][2] = {{-9, 0}, {9, 0},  {0, -9}, {0, 9}, {-9, -9},
                                    {9, 9},  {-9, 9}, {9, -9}, {4, 3}, {-4, -3}};
        for (const auto& at : outside) {
            EXPECT_NEAR(grid.HeightAt(at[0], at[1]), expected(at[0], at[1]), 1e-4f) << at[0] << ", " << at[1];
        }
    }
    // A NaN coordinate must still come back as a finite height rather than propagating.
    EXPECT_TRUE(std::isfinite(grid.HeightAt(NAN, 1.0f)));
}

TEST(TerrainGridTest, HeightAtCutsTheCellAlongIts00To11Diagonal)
{
    TTerrainGrid grid = SmallGrid();
    // Cell (0, 0): 00 at (-4, 3), 10 at (-2, 3), 01 at (-4, 1), 11 at (-2, 1). Only 10 is raised,
    // so the triangle 00-01-11 stays flat and 00-10-11 tilts.
    grid.At(1, 0).y = 4.0f;
    // The points 00, 01 and 11 are all at height 0, so any point of triangle 00-01-11 reads 0.
    EXPECT_NEAR(grid.HeightAt(-3.5f, 1.5f), 0.0f, 1e-5f) << "next to 01";
    // The plane through 00, 10 and 11 is y = 2(x + 4) + 2(z - 3). At (-2.5, 2.5) that gives 3 - 1
    // = 2.
    EXPECT_NEAR(grid.HeightAt(-2.5f, 2.5f), 4.0f * 0.5f, 1e-5f) << "next to 10: halfway up its plane";
}

TEST(TerrainGridTest, RebuildKeepsHeightsAndMaterialsByColumnAndRow)
{
    TTerrainGrid grid = SmallGrid();
    grid.At(3, 2).y = 7.0f;
    grid.At(3, 2).TextIndex = 4;
    grid.At(4, 3).y = 9.0f;
    // The grid widens to 9 columns over 16 units, so the spacing stays 2. Each vertex that exists
    // in both grids keeps its column and row, and with them its height and material.
    grid.Rebuild(16.0f, 6.0f, 9, 4);
    EXPECT_FLOAT_EQ(grid.At(3, 2).y, 7.0f);
    EXPECT_EQ(grid.At(3, 2).TextIndex, 4);
    EXPECT_FLOAT_EQ(grid.At(4, 3).y, 9.0f);
    // Column 8 exists only in the new grid, so it comes in flat and on material 1.
    EXPECT_FLOAT_EQ(grid.At(8, 3).y, 0.0f) << "a new column is flat";
    EXPECT_EQ(grid.At(8, 3).TextIndex, 1);
    // x = -16 / 2 + 8 * 2 = 8.
    EXPECT_FLOAT_EQ(grid.At(8, 3).x, 8.0f) << "positions follow the new extent";
    // The counts are clamped separately: a width of 1 is raised to kMinSide and 100000 rows are
    // cut to kMaxSide.
    grid.Rebuild(16.0f, 6.0f, 1, 100000);
    EXPECT_EQ(grid.NumX, TTerrainGrid::kMinSide);
    EXPECT_EQ(grid.NumZ, TTerrainGrid::kMaxSide);
}

// How many triangles each material's lists hold after a build.
struct Counts {
    int solid, blended;
};

// Each list holds three vertices per triangle, so its size divided by 3 is its triangle count. The
// result is in splat.materials order, where entry 0 is the underlay.
std::vector<Counts> CountLists(const TTerraSplat& splat)
{
    std::vector<Counts> counts;
    for (const TTerraMaterialLists& lists : splat.materials) {
        counts.push_back({int(lists.solid.size() / 3), int(lists.blended.size() / 3)});
    }
    return counts;
}

TEST(TerrainSplatTest, TrianglesLandInTheListsTheirMaterialsDecide)
{
    // One cell (2 x 2 vertices): two triangles.
    struct Case {
        const char* what;
        int materialCount;
        int corners[4];  // materials of 00, 10, 01, 11
        std::vector<Counts> expected;
    };
    // Per triangle, a mixed triangle gets one solid copy in the underlay. It also gets one blended
    // copy in each material's list for every corner carrying that material. In the last case,
    // 00-10-11 holds materials 1, 2, 3 and 01-00-11 holds 3, 1, 3. Material 3 therefore gets 1 + 2
    // = 3 copies and material 1 gets 2. A corner naming a material beyond materialCount, as in the
    // first case, falls to the underlay.
    const Case cases[] = {
        {"only the black underlay defined: everything solid in it", 1, {1, 1, 1, 1}, {{2, 0}}},
        {"one material everywhere: its solid list only", 2, {1, 1, 1, 1}, {{0, 0}, {2, 0}}},
        // Cell (0, 0) is cut into (00, 10, 11) and (01, 00, 11), both pivoting on 00.
        {"the pivot's material once, another material once for each of its corners",
         3,
         {2, 1, 1, 1},
         {{2, 0}, {0, 4}, {0, 2}}},
        {"three materials in one triangle: three blended copies and the underlay",
         4,
         {1, 2, 3, 3},
         {{2, 0}, {0, 2}, {0, 1}, {0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTerrainGrid grid;
        grid.Rebuild(2.0f, 2.0f, 2, 2);
        grid.At(0, 0).TextIndex = c.corners[0];
        grid.At(1, 0).TextIndex = c.corners[1];
        grid.At(0, 1).TextIndex = c.corners[2];
        grid.At(1, 1).TextIndex = c.corners[3];
        const TTerraSplat splat = BuildTerraSplat(grid, c.materialCount);
        // Two triangles of three vertices each give 6 vertices, whatever the materials.
        EXPECT_EQ(splat.base.size(), 6u) << "the base holds every triangle once";
        const std::vector<Counts> counts = CountLists(splat);
        // There is one entry per defined material, so the size must match materialCount.
        ASSERT_EQ(counts.size(), c.expected.size());
        for (size_t m = 0; m < counts.size(); ++m) {
            EXPECT_EQ(counts[m].solid, c.expected[m].solid) << "material " << m;
            EXPECT_EQ(counts[m].blended, c.expected[m].blended) << "material " << m;
        }
    }
}

TEST(TerrainSplatTest, BlendedAlphasAddUpToOneAtEveryCorner)
{
    TTerrainGrid grid;
    grid.Rebuild(6.0f, 6.0f, 4, 4);
    // A checkerboard of two materials, and a third on one row: the worst case for the lists.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Rows 0 to 2 alternate materials 1 and 2 by column + row parity, and row 3 is all
            // material 3. Every triangle therefore holds at least two materials.
            grid.At(column, row).TextIndex = row == 3 ? 3 : 1 + (column + row) % 2;
        }
    }
    const TTerraSplat splat = BuildTerraSplat(grid, 4);
    // Per mixed triangle and corner: the blended alphas over all materials sum to 255.
    // (the triangle's three corners, one corner) -> alpha
    std::map<std::tuple<float, float, float, float, float, float, float, float>, int> sums;
    int blendedTriangles = 0;
    for (size_t m = 1; m < splat.materials.size(); ++m) {
        const auto& blended = splat.materials[m].blended;
        blendedTriangles += int(blended.size() / 3);
        for (size_t i = 0; i < blended.size(); i += 3) {
            for (size_t k = 0; k < 3; ++k) {
                const StaticVertex* t = &blended[i];
                // The alpha sits in the top byte of the packed colour, hence the shift by 24.
                sums[{t[0].x, t[0].z, t[1].x, t[1].z, t[2].x, t[2].z, t[k].x, t[k].z}] += int(t[k].colour >> 24);
            }
        }
    }
    EXPECT_GT(blendedTriangles, 0);
    for (const auto& [key, sum] : sums) {
        EXPECT_EQ(sum, 255);
    }
    // A 4 x 4 grid has 3 x 3 cells, and 2 triangles each gives 18 triangles. All of them are
    // mixed, so the underlay's solid list holds 18 * 3 vertices.
    EXPECT_EQ(splat.materials[0].solid.size(), 18u * 3u) << "every triangle of the grid is mixed: all underlaid";
}

TEST(TerrainSplatTest, VerticesCarryBrightnessAlphaAndTextureRepeats)
{
    TTerrainGrid grid;
    grid.Rebuild(2.0f, 2.0f, 2, 2);
    grid.At(1, 1).brightness = 0x40;
    const std::vector<Vec3> normals = grid.VertexNormals();
    // The third argument becomes the alpha. normals[3] is used as the normal of vertex (1, 1), the
    // last of the four.
    const StaticVertex v = grid.MeshVertex(grid.Index(1, 1), normals[3], 0x80);
    // Alpha 0x80 fills the top byte, and brightness 0x40 is repeated in each of the three lower
    // bytes.
    EXPECT_EQ(v.colour, 0x80404040u);
    // Vertex (1, 1) lies at x = 1, z = -1 in the 2 x 2 unit grid, and its texture coordinates come
    // out as 0.5 and -0.5.
    EXPECT_FLOAT_EQ(v.u, 0.5f);
    EXPECT_FLOAT_EQ(v.v, -0.5f);
    EXPECT_FLOAT_EQ(v.ny, 1.0f) << "a flat grid faces up";
}

class TerrainNodeTest : public testing::Test {
protected:
    TNode_Terra* Add(const char* name = "Land")
    {
        // Creates a terrain node by type name in the global scene through the fixture's registry.
        return scenetest::AddNode<TNode_Terra>(*registry, TNode_Terra::kTypeName, name);
    }
    TNode_Terra* Reload(const std::string& text, const char* name = "Land")
    {
        // The scene is cleared first so that only the loaded text's nodes remain. The dynamic_cast
        // gives null when the name is missing or the node is not a terrain.
        g_Scene.Clear();
        EXPECT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry), 0);
        return dynamic_cast<TNode_Terra*>(g_Scene.FindNodeByName(name));
    }

    // The fixture owns the global scene for the test's lifetime. The registry supplies the node
    // types the loader and AddNode look up by name.
    scenetest::GlobalSceneFixture scene;
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(TerrainNodeTest, AFreshTerrainIsFlatMaterialOneWithOnlyTheUnderlay)
{
    TNode_Terra* land = Add();
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->grid.NumX, 18);
    EXPECT_EQ(land->MaterialCount(), 1);
    EXPECT_STREQ(land->materials[0].name, "Black.bmp");
    EXPECT_EQ(land->currentMaterial, -1);
    // A fresh 18 x 18 terrain fits in a single chunk.
    ASSERT_EQ(land->Chunks().size(), 1u);
    int solid = 0, base = 0;
    for (const TTerraChunk& chunk : land->Chunks()) {
        ASSERT_EQ(chunk.materials.size(), 1u);
        solid += chunk.materials[0].solidTriangles;
        base += chunk.baseTriangles;
    }
    // There are 17 x 17 cells with 2 triangles each. Material 1 is not defined on a fresh terrain,
    // so every triangle goes solid into the underlay.
    EXPECT_EQ(solid, 17 * 17 * 2);
    EXPECT_EQ(base, 17 * 17 * 2);
    land->grid.At(3, 4).y = 2.5f;
    land->RebuildMesh();
    const TTerraChunk& chunk = land->Chunks()[0];
    // The chunk covers all 17 cells across, so raising vertex (3, 4) must show up in its box.
    EXPECT_EQ(chunk.cells.width, 17);
    // 60 is half of the default 120-unit extent. box[2] follows the raised vertex's height of 2.5.
    EXPECT_FLOAT_EQ(chunk.box[0], 60.0f) << "the chunk's box spans its cells and heights";
    EXPECT_FLOAT_EQ(chunk.box[1], -60.0f);
    EXPECT_FLOAT_EQ(chunk.box[2], 2.5f);
}

TEST_F(TerrainNodeTest, TheSceneFileKeepsMaterialsCellsAndFogButNeverTheUnderlay)
{
    TNode_Terra* land = Add();
    ASSERT_TRUE(land->AddMaterial("meadow.jpg"));
    ASSERT_TRUE(land->AddMaterial("rock.dds"));
    // RebuildGrid takes the two extents and then the two vertex counts, like
    // TTerrainGrid::Rebuild.
    land->RebuildGrid(40.0f, 30.0f, 5, 4);
    land->grid.At(2, 1).y = 3.5f;
    land->grid.At(2, 1).TextIndex = 2;
    land->fgR1 = 0.25f;
    land->fgDistance = 150.0f;
    land->isFogged = false;
    land->RebuildMesh();
    const std::string saved = TSceneFile::Write(g_Scene);
    // The underlay is never written, so its name must not appear anywhere in the saved text.
    EXPECT_EQ(saved.find("Black.bmp"), std::string::npos);
    EXPECT_NE(saved.find("<TexName val=\"meadow.jpg\">"), std::string::npos);

    TNode_Terra* again = Reload(saved);
    ASSERT_NE(again, nullptr);
    // The underlay comes back on load in front of the two written materials, which makes three.
    ASSERT_EQ(again->MaterialCount(), 3);
    EXPECT_STREQ(again->materials[1].name, "meadow.jpg");
    EXPECT_STREQ(again->materials[2].name, "rock.dds");
    EXPECT_EQ(again->grid.NumX, 5);
    EXPECT_FLOAT_EQ(again->grid.sizeZ, 30.0f);
    EXPECT_FLOAT_EQ(again->grid.At(2, 1).y, 3.5f);
    EXPECT_EQ(again->grid.At(2, 1).TextIndex, 2);
    // A cell that was never painted keeps material 1 through the round trip.
    EXPECT_EQ(again->grid.At(1, 1).TextIndex, 1);
    EXPECT_FLOAT_EQ(again->fgR1, 0.25f);
    EXPECT_FLOAT_EQ(again->fgDistance, 150.0f);
    EXPECT_FALSE(again->isFogged);
    // After loading, the current material is 1, where a fresh terrain has -1.
    EXPECT_EQ(again->currentMaterial, 1);
    // Writing the loaded scene again must reproduce the first save exactly, so load and write stay
    // symmetric.
    EXPECT_EQ(TSceneFile::Write(g_Scene), saved) << "a second save writes the same text";
}

TEST_F(TerrainNodeTest, ScenicSceneResavesATerrainByteForByte)
{
    // MORVEL_BINARY_DIR comes from the build. The test skips rather than fails when the tool is
    // absent.
    const std::string tool = std::string(MORVEL_BINARY_DIR) + "/scenic-scene";
    if (!platform::FileExists(tool)) {
        GTEST_SKIP() << "scenic-scene is not built in " << MORVEL_BINARY_DIR;
    }
    TNode_Terra* land = Add();
    land->AddMaterial("meadow.jpg");
    land->AddMaterial("rock.dds");
    land->RebuildGrid(50.0f, 40.0f, 6, 5);
    for (TTerraVertex& v : land->grid.vertices) {
        v.y = 0.37f * v.x - 0.21f * v.z;
        // The heights follow a plane, and the vertices take material 1 at x <= 0 and material 2 at
        // x > 0. Every saved field then carries a non-default value.
        v.TextIndex = 1 + int(v.x > 0.0f);
    }
    land->fgG1 = 0.75f;
    TempWorkingDirectory folder;
    folder.Write("in.xml", TSceneFile::Write(g_Scene));
    // The tool reads and rewrites the file without a device. Its output must match the input byte
    // for byte.
    const CommandRun run = RunCommand(tool + " resave in.xml out.xml --no-device");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(folder.Read("out.xml"), folder.Read("in.xml"));
}

std::string TerrainScene(const std::string& properties)
{
    // A second terrain named After follows Land. The loader must carry on past Land's bad values
    // and still create it.
    return "<?xml version=\"1.0\"?><Scene><SceneObjects><Node><Name val=\"Land\"/><Type val=\"Terrain\"/>"
           "<Properties>" +
           properties +
           "</Properties></Node><Node><Name val=\"After\"/><Type val=\"Terrain\"/><Properties/></Node>"
           "</SceneObjects></Scene>";
}

TEST_F(TerrainNodeTest, OutOfRangeSceneValuesAreClampedAndTheRestLoads)
{
    auto cell = [](int material, float height) {
        // std::to_string prints floats with six decimals, which the loader must accept.
        return "<LandCell><TextIndex val=\"" + std::to_string(material) + "\"/><Height val=\"" +
               std::to_string(height) + "\"/></LandCell>";
    };
    const std::string material = "<Material><TexName val=\"a.jpg\"/></Material>";
    struct Case {
        const char* what;
        std::string properties;
        int numX, numZ;
        float sizeX;
        int material00;
        float fog;
    };
    // 120 in the third case is the size of a freshly created terrain, and 300 is the default fog
    // distance. A material beyond the table or a negative one falls back to 1, while 0, the
    // underlay, is kept.
    const Case cases[] = {
        {"one vertex a side becomes the smallest grid",
         "<sizeX val=\"10\"/><sizeZ val=\"10\"/><NumX val=\"1\"/><NumZ val=\"0\"/>", 2, 2, 10.0f, 1, 300.0f},
        {"a grid of gigabytes is cut to the largest",
         "<sizeX val=\"10\"/><sizeZ val=\"10\"/><NumX val=\"2000000000\"/><NumZ val=\"3\"/>", TTerrainGrid::kMaxSide, 3,
         10.0f, 1, 300.0f},
        {"a size of 0 keeps the size in force",
         "<sizeX val=\"0\"/><sizeZ val=\"10\"/><NumX val=\"2\"/><NumZ val=\"2\"/>", 2, 2, 120.0f, 1, 300.0f},
        {"a material beyond the table becomes 1",
         material + "<sizeX val=\"10\"/><sizeZ val=\"10\"/><NumX val=\"2\"/><NumZ val=\"2\"/>" + cell(7, 1.0f), 2, 2,
         10.0f, 1, 300.0f},
        {"a negative material becomes 1",
         "<sizeX val=\"10\"/><sizeZ val=\"10\"/><NumX val=\"2\"/><NumZ val=\"2\"/>" + cell(-3, 1.0f), 2, 2, 10.0f, 1,
         300.0f},
        {"the underlay is a material a cell may name",
         material + "<sizeX val=\"10\"/><sizeZ val=\"10\"/><NumX val=\"2\"/><NumZ val=\"2\"/>" + cell(0, 1.0f), 2, 2,
         10.0f, 0, 300.0f},
        {"fog distance 0 falls back to the default",
         "<sizeX val=\"10\"/><sizeZ val=\"10\"/><NumX val=\"2\"/><NumZ val=\"2\"/><fgDistance val=\"0\"/>", 2, 2, 10.0f,
         1, 300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TNode_Terra* land = Reload(TerrainScene(c.properties));
        ASSERT_NE(land, nullptr);
        EXPECT_EQ(land->grid.NumX, c.numX);
        EXPECT_EQ(land->grid.NumZ, c.numZ);
        EXPECT_FLOAT_EQ(land->grid.sizeX, c.sizeX);
        // The single LandCell in a case is read into vertex (0, 0).
        EXPECT_EQ(land->grid.At(0, 0).TextIndex, c.material00);
        EXPECT_FLOAT_EQ(land->fgDistance, c.fog);
        EXPECT_NE(g_Scene.FindNodeByName("After"), nullptr) << "the rest of the scene loads";
    }
}

TEST_F(TerrainNodeTest, MaterialsAreCappedAndDeletingOneMovesLaterOnesDown)
{
    TNode_Terra* land = Add();
    // Slot 0 already holds the underlay, so adding from 1 up to kMaxMaterials - 1 fills the table
    // exactly.
    for (int m = 1; m < TNode_Terra::kMaxMaterials; ++m) {
        ASSERT_TRUE(land->AddMaterial(("m" + std::to_string(m) + ".jpg").c_str()));
    }
    EXPECT_FALSE(land->AddMaterial("one-too-many.jpg"));
    EXPECT_EQ(land->MaterialCount(), TNode_Terra::kMaxMaterials);

    // Dropping the table to four entries leaves the underlay, m1, m2 and m3 for the deletion
    // check.
    land->materials.resize(4);  // underlay, m1, m2, m3
    land->grid.At(0, 0).TextIndex = 1;
    land->grid.At(1, 0).TextIndex = 2;
    land->grid.At(2, 0).TextIndex = 3;
    land->currentMaterial = 1;
    // Cells on material 1 stay on 1, which is now m2. Cells on materials 2 and 3 shift down to 1
    // and 2.
    land->DeleteMaterial(1);
    EXPECT_EQ(land->MaterialCount(), 3);
    EXPECT_STREQ(land->materials[1].name, "m2.jpg");
    EXPECT_EQ(land->grid.At(0, 0).TextIndex, 1) << "the deleted material's cells take the next one";
    EXPECT_EQ(land->grid.At(1, 0).TextIndex, 1);
    EXPECT_EQ(land->grid.At(2, 0).TextIndex, 2);
    EXPECT_EQ(land->currentMaterial, -1) << "current 1 becomes none";
    // Index 0 is the underlay, and deleting it is ignored.
    land->DeleteMaterial(0);
    EXPECT_EQ(land->MaterialCount(), 3) << "the underlay stays";
}

TEST(TerraBrushesTest, ReadsBrushesAndRefusesBadTextWithAReason)
{
    // The text holds a brush count, then for each brush a size followed by size * size pairs of
    // weight and paint flag, all separated by whitespace. The 3 x 3 brush here weighs 2 at its
    // centre and 0.5 with paint flag 0 at its corners.
    const TTerraBrushesResult good =
        ParseTerraBrushes("2\n1 1.0 1\n3\n0.5 0 1 1 0.5 0\n1 1 2 1 1 1\n0.5 0 1 1 0.5 0\n");
    ASSERT_TRUE(good.error.empty()) << good.error;
    ASSERT_EQ(good.brushes.size(), 2u);
    EXPECT_EQ(good.brushes[1].size, 3);
    EXPECT_FLOAT_EQ(good.brushes[1].entries[4].weight, 2.0f);
    EXPECT_EQ(good.brushes[1].entries[0].paint, 0);

    struct Bad {
        const char* text;
        const char* reason;
        // kept is how many brushes were read before the error. In the seventh case, brush 1 is
        // complete but brush 2, of size 2, has only one of its four entries.
        size_t kept;
    };
    const Bad bad[] = {
        {"", "the brush count is missing or not a number", 0},
        {"two", "the brush count is missing or not a number", 0},
        {"0", "brush count 0 is outside 1..16", 0},
        {"17", "brush count 17 is outside 1..16", 0},
        {"1 0", "size 0 is outside 1..33 of brush 1", 0},
        {"1 40", "size 40 is outside 1..33 of brush 1", 0},
        {"2 1 1 1 2 1 1", "an entry is missing or not a number of brush 2", 1},
        {"1 1 1,5 1", "an entry is missing or not a number of brush 1", 0},
        {"1 1 nan 1", "a weight is outside ±100 of brush 1", 0},
        {"1 1 1e9 1", "a weight is outside ±100 of brush 1", 0},
        {"1 1 00000000000000000000000000000000001 1", "an entry is missing or not a number of brush 1", 0},
    };
    for (const Bad& b : bad) {
        const TTerraBrushesResult read = ParseTerraBrushes(b.text);
        EXPECT_EQ(read.error, b.reason) << b.text;
        EXPECT_EQ(read.brushes.size(), b.kept) << b.text;
    }
}

TEST_F(TerrainNodeTest, BrushesRaiseLowerAndPaintTheirFootprint)
{
    TNode_Terra* land = Add();
    // These are the same two brushes as the multi-line text above, on one line. Line breaks carry
    // no meaning.
    land->brushes = ParseTerraBrushes("2 1 1 1 3 0.5 0 1 1 0.5 0 1 1 2 1 1 1 0.5 0 1 1 0.5 0").brushes;
    land->RebuildGrid(10.0f, 10.0f, 6, 6);
    land->AddMaterial("a.jpg");
    land->AddMaterial("b.jpg");
    land->currentBrush = 1;
    // currentBrush 1 is the 3 x 3 brush. Centred on the corner vertex (0, 0), only its 2 x 2
    // quarter lies on the grid.
    land->PlaceFootprint(0, 0);
    EXPECT_EQ(land->footprint.size(), 4u) << "the brush is cut at the grid's corner";

    land->PlaceFootprint(2, 2);
    ASSERT_EQ(land->footprint.size(), 9u);
    land->editMode = TNode_Terra::kEditRaise;
    land->ApplyBrush(0.5f);
    // The centre weight is 2 and the strength 0.5, giving 2 * 0.5 * 1.25 = 1.25. The corner weight
    // 0.5 gives 0.3125. Vertex (4, 4) is outside the footprint, which spans columns and rows 1 to
    // 3.
    EXPECT_FLOAT_EQ(land->grid.At(2, 2).y, 2.0f * 0.5f * 1.25f);
    EXPECT_FLOAT_EQ(land->grid.At(1, 1).y, 0.5f * 0.5f * 1.25f);
    EXPECT_FLOAT_EQ(land->grid.At(4, 4).y, 0.0f);
    land->editMode = TNode_Terra::kEditLower;
    land->ApplyBrush(0.5f);
    // Lowering with the same strength takes off exactly what raising added.
    EXPECT_NEAR(land->grid.At(2, 2).y, 0.0f, 1e-6f);

    land->editMode = TNode_Terra::kEditPaint;
    land->currentMaterial = 2;
    // Painting sets currentMaterial only where the brush entry's paint flag is 1. The chunk lists
    // are rebuilt so that material 2 shows in them.
    land->ApplyBrush(0.1f);
    EXPECT_EQ(land->grid.At(2, 2).TextIndex, 2);
    EXPECT_EQ(land->grid.At(1, 1).TextIndex, 1) << "paint flag 0 leaves the corner";
    const TTerraChunk& chunk = land->Chunks()[0];
    EXPECT_GT(chunk.materials[2].solidTriangles + chunk.materials[2].blendedTriangles, 0);

    land->brushes.clear();
    // With the brush list empty, placing a footprint leaves it empty instead of reading a brush.
    land->PlaceFootprint(2, 2);
    EXPECT_TRUE(land->footprint.empty()) << "no brushes, no footprint";
}

TEST_F(TerrainNodeTest, ThePanelRebuildsTheGridOnlyFromUsableValues)
{
    scenetest::FakeWidgets widgets;
    // The node reads and writes its panel through this global, which is cleared again at the end
    // of the test.
    g_EditorWidgets = &widgets;
    TNode_Terra* land = Add();
    land->grid.At(1, 1).y = 5.0f;
    land->SyncPanel();
    EXPECT_EQ(widgets.texts["IDNE_ClX"], "18");
    // The panel shows sizes with two decimals.
    EXPECT_EQ(widgets.texts["IDNE_SzX"], "120.00");
    EXPECT_EQ(widgets.texts["IDTR_Load"], "Not Loaded");

    struct Case {
        const char* clx;
        const char* szx;
        int numX;
        float sizeX;
    };
    // A rebuild takes effect only when both the count and the size are usable. A count of 0 or a
    // size of x leaves both unchanged, so 50 and 30 are not applied. A count of 1000 is usable but
    // clamped to kMaxSide, and 60 is applied.
    const Case cases[] = {{"24", "200", 24, 200.0f},
                          {"0", "50", 24, 200.0f},
                          {"30", "x", 24, 200.0f},
                          {"1000", "60", TTerrainGrid::kMaxSide, 60.0f}};
    for (const Case& c : cases) {
        widgets.texts["IDNE_ClX"] = c.clx;
        widgets.texts["IDNE_SzX"] = c.szx;
        widgets.Raise("button", "IDTR_ReBuild");
        land->OnPanelEvent();
        EXPECT_EQ(land->grid.NumX, c.numX) << c.clx;
        EXPECT_FLOAT_EQ(land->grid.sizeX, c.sizeX) << c.szx;
        EXPECT_FLOAT_EQ(land->grid.At(1, 1).y, 5.0f) << "heights kept";
    }
    widgets.texts["IDTR_fgDist"] = "fog";
    widgets.Raise("text", "IDTR_fgDist");
    land->OnPanelEvent();
    // Fog distance keeps its default of 300 when the text does not parse as a number.
    EXPECT_FLOAT_EQ(land->fgDistance, 300.0f) << "no number, no change";

    widgets.Raise("button", "IDTR_Up");
    land->OnPanelEvent();
    EXPECT_EQ(land->editMode, TNode_Terra::kEditRaise);
    EXPECT_TRUE(land->capturesInput);
    // A second OnPanelEvent, with no new Raise call, puts the mode back to none and releases
    // input.
    land->OnPanelEvent();
    EXPECT_EQ(land->editMode, TNode_Terra::kEditNone);
    EXPECT_FALSE(land->capturesInput);
    g_EditorWidgets = nullptr;
}

}  // namespace
