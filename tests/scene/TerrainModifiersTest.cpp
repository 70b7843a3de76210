// The terrain's modifiers without a graphics device: which cells a decal copies and where its
// picture falls on them, how the cursor reshapes it, the grass clumps a painting grows and how
// the painting follows a rebuilt grid, the sway's period, and the scene file of each modifier.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "TempWorkingDirectory.h"
#include "app/CVideoDevice.h"
#include "math/Scalar.h"
#include "nodes/logic/CameraProjection.h"
#include "nodes/terrain/TNode_GFX_TerraDecal.h"
#include "nodes/terrain/TNode_GFX_TerraGrass.h"
#include "nodes/terrain/TNode_Terra.h"
#include "nodes/terrain/TTerraSplat.h"
#include "nodes/terrain/TerraDecalMesh.h"
#include "nodes/terrain/TerraGrassMesh.h"
#include "scene/TEditCursor.h"
#include "scene/TSceneFile.h"

namespace {

// 100 x 100 units in 10 x 10 cells of 10 units, with hills so that heights and normals differ
// from vertex to vertex.
TTerrainGrid HillyGrid(int numX = 11, int numZ = 11, float size = 100.0f)
{
    // Rebuild lays out the vertices, then each height is set from its own x and z.
    TTerrainGrid grid;
    grid.Rebuild(size, size, numX, numZ);
    for (TTerraVertex& v : grid.vertices) {
        v.y = 3.0f * std::sin(v.x * 0.11f) + 2.0f * std::cos(v.z * 0.07f);
    }
    return grid;
}

// The argument order is angle, x, z, dx, dz, unlike the image tests' Decal helper.
TTerraDecal Decal(float angle, float x, float z, float dx, float dz)
{
    TTerraDecal decal;
    decal.angle = angle;
    decal.x = x;
    decal.z = z;
    decal.dx = dx;
    decal.dz = dz;
    return decal;
}

// Compares the six consecutive floats starting at x byte for byte. The decal test relies on them
// being position and normal, so any rounding difference fails.
bool SamePlace(const StaticVertex& a, const StaticVertex& b) { return std::memcmp(&a.x, &b.x, 6 * sizeof(float)) == 0; }

TEST(TerraDecalMeshTest, CellsAndPictureFollowTheTurnedRectangle)
{
    const TTerrainGrid grid = HillyGrid();
    struct Probe {
        float x, z, u, v;
    };
    struct Case {
        const char* what;
        TTerraDecal decal;
        TTerraCellRange cells;
        std::vector<Probe> probes;
    };
    // Cell ranges are {firstColumn, lastColumn, firstRow, lastRow} on 10 cells of 10 units
    // spanning -50…50. In the first case, x -15…15 covers columns 3…6 and z -3…3 covers rows 4…5.
    // The probes show u running from 1 at -dx/2 to 0 at +dx/2, and v from 0 at -dz/2 to 1 at
    // +dz/2.
    const Case cases[] = {
        {"angle 0: dx along x, dz along z",
         Decal(0, 0, 0, 30, 6),
         {3, 6, 4, 5},
         {{-15, 0, 1, 0.5f}, {0, 3, 0.5f, 1}, {15, -3, 0, 0}, {0, 0, 0.5f, 0.5f}}},
        {"angle 90: dx and dz swap on the ground",
         Decal(90, 0, 0, 30, 6),
         {4, 5, 3, 6},
         {{0, -15, 1, 0.5f}, {-3, 0, 0.5f, 1}, {3, 15, 0, 0}}},
        {"angle 30: dx along (cos 30, sin 30)",
         Decal(30, 5, -4, 20, 6),
         {4, 6, 4, 6},
         {{5 + 10 * 0.8660254f, -4 + 10 * 0.5f, 0, 0.5f}, {5 - 3 * 0.5f, -4 + 3 * 0.8660254f, 0.5f, 1}}},
        {"beyond the edge: the clamped border cell", Decal(0, 200, -200, 4, 4), {9, 9, 9, 9}, {}},
    };
    // The terrain's own triangles, used as the reference every decal triangle must match.
    const TTerraSplat splat = BuildTerraSplat(grid, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A mutable copy, because BuildDecalVertices fills in the decal's y and box, which are
        // checked below.
        TTerraDecal decal = c.decal;
        const TTerraCellRange cells = DecalCellRange(grid, decal);
        EXPECT_EQ(cells.firstColumn, c.cells.firstColumn);
        EXPECT_EQ(cells.lastColumn, c.cells.lastColumn);
        EXPECT_EQ(cells.firstRow, c.cells.firstRow);
        EXPECT_EQ(cells.lastRow, c.cells.lastRow);
        for (const Probe& p : c.probes) {
            const Vec2 uv = DecalTexCoord(decal, p.x, p.z);
            EXPECT_NEAR(uv.x, p.u, 1e-5f) << "u at " << p.x << ", " << p.z;
            EXPECT_NEAR(uv.y, p.v, 1e-5f) << "v at " << p.x << ", " << p.z;
        }

        std::vector<StaticVertex> vertices;
        BuildDecalVertices(grid, grid.VertexNormals(), decal, vertices);
        // Six vertices, or two triangles, for every cell in the range.
        EXPECT_EQ(vertices.size(), size_t(6 * c.cells.Cells()));
        EXPECT_EQ(decal.y, grid.HeightAt(decal.x, decal.z));
        // Every triangle is one of the terrain's own, bit for bit in place and normal, so the
        // decal lies exactly in the ground's depth and light.
        for (size_t t = 0; t + 2 < vertices.size(); t += 3) {
            bool found = false;
            for (size_t b = 0; b + 2 < splat.base.size() && !found; b += 3) {
                found = SamePlace(vertices[t], splat.base[b]) && SamePlace(vertices[t + 1], splat.base[b + 1]) &&
                        SamePlace(vertices[t + 2], splat.base[b + 2]);
            }
            EXPECT_TRUE(found) << "triangle " << t / 3 << " is not the terrain's";
        }
        // As checked, box[0] and box[1] bound x from above and below, and box[2] and box[3] bound
        // the height.
        for (const StaticVertex& v : vertices) {
            EXPECT_GE(v.x, decal.box[1]);
            EXPECT_LE(v.x, decal.box[0]);
            EXPECT_GE(v.y, decal.box[3]);
            EXPECT_LE(v.y, decal.box[2]);
        }
    }
}

TEST(TerraDecalMeshTest, ADecalWithoutSizeHasNoMeshAndFiniteCoordinates)
{
    const TTerrainGrid grid = HillyGrid();
    // Zero extent along dz, along dx, and along both.
    for (const TTerraDecal& zero : {Decal(0, 1, 1, 0, 5), Decal(45, 1, 1, 5, 0), Decal(90, 1, 1, 0, 0)}) {
        SCOPED_TRACE(std::to_string(zero.dx) + " x " + std::to_string(zero.dz));
        for (const Vec2 at : {Vec2{1, 1}, Vec2{3, -2}}) {
            const Vec2 uv = DecalTexCoord(zero, at.x, at.y);
            EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
            // The side without extent maps off the picture: border addressing shows nothing.
            EXPECT_TRUE(zero.dx != 0.0f || uv.x < 0.0f);
            EXPECT_TRUE(zero.dz != 0.0f || uv.y < 0.0f);
        }
        TTerraDecal decal = zero;
        // Pre-filled with three vertices, so an empty result shows BuildDecalVertices clears the
        // vector rather than appending to it.
        std::vector<StaticVertex> vertices(3);
        BuildDecalVertices(grid, grid.VertexNormals(), decal, vertices);
        EXPECT_TRUE(vertices.empty());
    }
}

// A terrain node (not drawn: no device) with modifiers attached as the editor attaches them.
class TerrainModifierTest : public testing::Test {
protected:
    // The buffer manager runs without a device. TearDown releases every buffer, so no test sees
    // another's buffers.
    void SetUp() override { g_BufferManager.Init(nullptr); }
    void TearDown() override { g_BufferManager.ReleaseAll(); }

    // The grid is rebuilt to 100 x 100 units before the first Update, so modifiers attached
    // afterwards see a finished grid.
    TNode_Terra* AddTerrain(int numX = 11, int numZ = 11)
    {
        auto* terrain = scenetest::AddNode<TNode_Terra>(*registry, "Terrain", "Ground");
        terrain->RebuildGrid(100.0f, 100.0f, numX, numZ);
        terrain->Update(0.0f);
        return terrain;
    }
    // Creates the modifier by its type name, adds it to the node's list and attaches it. The cast
    // to T is only right when the name creates a T.
    template <typename T>
    T* Attach(TNode* node, const char* type)
    {
        TNode_GFX* modifier = registry->CreateGfx(type);
        EXPECT_NE(modifier, nullptr) << type;
        node->modifiers.push_back(modifier);
        modifier->AttachTo(node);
        return static_cast<T*>(modifier);
    }

    TempWorkingDirectory folder;
    scenetest::GlobalSceneFixture scene;
    // Type registry used both to create modifiers and to load scene files.
    std::unique_ptr<TTypeRegistry> registry = scenetest::MakeRegistry(false);
};

TEST_F(TerrainModifierTest, MovingADecalWithTheCursorKeepsItsShape)
{
    TNode_Terra* terrain = AddTerrain();
    auto* decals = Attach<TNode_GFX_TerraDecal>(terrain, "Decals");
    TEditCursor cursor;
    decals->SetEditCursor(&cursor);
    decals->SetSelected(true);
    decals->AddDecal();
    TTerraDecal& decal = decals->decals[0];
    decal.dx = 4.0f;
    decal.dz = 1.0f;
    decal.angle = 10.0f;
    decals->ShowEditCursor();
    ASSERT_TRUE(cursor.enabled);
    // The cursor's scale x shows the decal's dx of 4.
    EXPECT_EQ(cursor.scale.x, 4.0f);

    // Dragged to (20, 30), turned to 30 degrees and scaled up by half.
    cursor.position = {20.0f, 7.0f, 30.0f};
    // A rotation of -30 degrees about Y reads back as a decal angle of +30.
    cursor.rotation = MatrixRotationY(-30.0f * kDegreesToRadians);
    // The new scale 6 replaces dx, and dz keeps the ratio: 1 * 6 / 4 = 1.5.
    cursor.scale = {6.0f, 6.0f, 6.0f};
    decals->FollowEditCursor();
    EXPECT_FLOAT_EQ(decal.x, 20.0f);
    EXPECT_FLOAT_EQ(decal.z, 30.0f);
    EXPECT_NEAR(decal.angle, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(decal.dx, 6.0f);
    EXPECT_FLOAT_EQ(decal.dz, 1.5f) << "the rectangle keeps its proportions";
    // Two triangles for every cell the moved decal covers.
    EXPECT_EQ(decal.triangles, 2 * DecalCellRange(terrain->grid, decal).Cells())
        << "the mesh was cut again where the decal went";

    // Beyond the terrain the centre stays on its edge.
    cursor.position = {500.0f, 0.0f, -500.0f};
    decals->FollowEditCursor();
    // Held to ±50, the edges of the 100-unit terrain centred on the origin.
    EXPECT_FLOAT_EQ(decal.x, 50.0f);
    EXPECT_FLOAT_EQ(decal.z, -50.0f);
}

TEST_F(TerrainModifierTest, ThePointerPicksTheLastDecalWhoseCentreSquareItIsIn)
{
    TNode_Terra* terrain = AddTerrain();
    auto* decals = Attach<TNode_GFX_TerraDecal>(terrain, "Decals");
    // Two decals on one centre, the small one later in the list, and one further along x.
    decals->decals = {Decal(0, 0, 0, 8, 8), Decal(0, 0, 0, 4, 4), Decal(0, 30, 0, 8, 8)};
    const Matrix view = MatrixLookAtLH({0.0f, 40.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const Matrix projection = DefaultCameraProjection();
    g_VideoDevice.SetView(view);
    g_VideoDevice.SetProjection(projection);
    // Projects a ground point into clip space and maps it to 0…1 across and down the screen, with
    // y flipped so the top is 0.
    auto pointer = [&](float x, float z) {
        const Vec4 clip = Vec3Transform(Vec3{x, terrain->HeightAt(x, z), z}, view * projection);
        return Vec2{(1.0f + clip.x / clip.w) / 2.0f, (1.0f - clip.y / clip.w) / 2.0f};
    };
    struct Case {
        const char* what;
        float x, z;
        int expected;
    };
    // Half sizes of the centre squares: |(8, 8)| / 4 = 2.83 and |(4, 4)| / 4 = 1.41.
    const Case cases[] = {
        {"both centres: the later decal", 0, 0, 1},
        {"inside the larger square only", 2.2f, 0, 0},
        {"the third decal", 30, 0, 2},
        {"between them: none", 15, 0, -1},
    };
    for (const Case& c : cases) {
        const Vec2 at = pointer(c.x, c.z);
        EXPECT_EQ(decals->Pick(at.x, at.y), c.expected) << c.what;
    }
    // Restores the global view and projection, because g_VideoDevice outlives this test.
    g_VideoDevice.SetView(Matrix::Identity());
    g_VideoDevice.SetProjection(Matrix::Identity());
}

TEST_F(TerrainModifierTest, PanelsEditTheCurrentDecalAndGrassLayer)
{
    TNode_Terra* terrain = AddTerrain(5, 5);
    auto* decals = Attach<TNode_GFX_TerraDecal>(terrain, "Decals");
    auto* grass = Attach<TNode_GFX_TerraGrass>(terrain, "Grass");
    scenetest::FakeWidgets widgets;
    // Installs the fake widgets globally and removes them on leaving scope, even when an ASSERT
    // ends the test early.
    struct Installed {
        explicit Installed(IEditorWidgets* w) { g_EditorWidgets = w; }
        ~Installed() { g_EditorWidgets = nullptr; }
    } installed(&widgets);
    // Raises the widget event first, because OnPanelEvent reads which widget fired from the
    // installed widgets.
    auto press = [&](TNode_GFX* modifier, const char* kind, const char* widget) {
        widgets.Raise(kind, widget);
        modifier->OnPanelEvent();
    };

    press(decals, "button", "IDTDC_Add");
    ASSERT_EQ(decals->decals.size(), 1u);
    EXPECT_EQ(decals->current, 0);
    EXPECT_TRUE(decals->capturesInput);
    EXPECT_STREQ(decals->decals[0].texture.name, "Not_Loaded");
    EXPECT_EQ(decals->decals[0].dx, 1.0f);
    EXPECT_EQ(widgets.lists["IDTDC_TexList"], std::vector<std::string>{"Not_Loaded"});
    EXPECT_EQ(widgets.texts["IDTDC_Load"], "Not Loaded");
    // The slider value 40 becomes alpha 0.4.
    widgets.sliders["IDTDC_Alpha"] = 40;
    press(decals, "slider", "IDTDC_Alpha");
    EXPECT_FLOAT_EQ(decals->decals[0].alpha, 0.4f);
    press(decals, "button", "IDTDC_Copy");
    ASSERT_EQ(decals->decals.size(), 2u);
    EXPECT_EQ(decals->current, 1);
    EXPECT_FLOAT_EQ(decals->decals[1].alpha, 0.4f);
    press(decals, "button", "IDTDC_Del");
    EXPECT_EQ(decals->decals.size(), 1u);
    // Deleting the current decal leaves none current, which is why the following Copy does
    // nothing.
    EXPECT_EQ(decals->current, -1);
    press(decals, "button", "IDTDC_Copy");
    EXPECT_EQ(decals->decals.size(), 1u) << "nothing current, nothing copied";

    widgets.chosenFile = "tall.png";
    press(grass, "button", "IDTG_Add");
    ASSERT_EQ(grass->layers.size(), 1u);
    EXPECT_EQ(grass->current, 0);
    EXPECT_EQ(widgets.calls.back(), "choose in \\Data\\Textures\\Grass\\");
    widgets.sliders["IDTG_Brush"] = 55;
    press(grass, "slider", "IDTG_Brush");
    // 55 is held to kMaxGrassIntensity.
    EXPECT_EQ(grass->brushValue, kMaxGrassIntensity);
    // Paints 3 clumps at vertex (2, 2) of layer 0, giving 3 * kTrianglesPerClump triangles once
    // the layer is grown.
    grass->Paint(0, 2, 2, 3);
    widgets.texts = {{"IDTG_MinHgt", "4"}, {"IDTG_MaxHgt", "5"}, {"IDTG_MinWd", "1"}, {"IDTG_MaxWd", "2"}};
    // One text event re-reads all four size fields and regrows the layer.
    press(grass, "text", "IDTG_MaxWd");
    const TTerraGrassLayer& layer = grass->layers[0];
    EXPECT_EQ(layer.MinHgt, 4.0f);
    EXPECT_EQ(layer.MaxWd, 2.0f);
    ASSERT_EQ(layer.triangles, 3 * kTrianglesPerClump);
    // Reads the grown vertices back from the buffer. The highest blade must lie within the new
    // MinHgt…MaxHgt of 4…5.
    const auto* vertices = static_cast<const StaticVertex*>(g_BufferManager.LockVertices(layer.buffer));
    ASSERT_NE(vertices, nullptr);
    float top = 0.0f;
    for (int i = 0; i < layer.triangles * 3; ++i) {
        top = std::max(top, vertices[i].y);
    }
    g_BufferManager.UnlockVertices(layer.buffer);
    EXPECT_GE(top, 4.0f) << "the layer was grown again with the new heights";
    EXPECT_LE(top, 5.0f);
    press(grass, "button", "IDTG_Del");
    EXPECT_TRUE(grass->layers.empty());
}

TEST(TerraGrassMeshTest, ClumpsGrowWherePaintedFromTheirVertexOnly)
{
    // 5 x 5 vertices over 40 units gives cells of 10 units.
    const TTerrainGrid grid = HillyGrid(5, 5, 40.0f);  // cells of 10 units
    TTerraGrassLayer layer;
    layer.numX = layer.numZ = 5;
    layer.intensity.assign(25, 0);
    layer.MinHgt = 1.0f;
    layer.MaxHgt = 2.0f;
    layer.MinWd = 0.5f;
    layer.MaxWd = 1.5f;
    // Three clumps at vertex (1, 1) and two at (3, 2), five clumps in all. Clumps 0…2 belong to
    // the first vertex and 3…4 to the second.
    layer.intensity[size_t(grid.Index(1, 1))] = 3;
    layer.intensity[size_t(grid.Index(3, 2))] = 2;

    std::vector<StaticVertex> vertices;
    BuildGrassVertices(grid, layer, vertices);
    ASSERT_EQ(vertices.size(), size_t(3 * kTrianglesPerClump * 5)) << "four triangles a clump";
    for (size_t clump = 0; clump < 5; ++clump) {
        const StaticVertex& first = vertices[clump * kVerticesPerClump];
        // The clump's centre is carried in the normal fields. The positions are offsets from it,
        // with the root at offset height 0.
        const Vec3 centre{first.nx, first.ny, first.nz};
        const TTerraVertex& root = grid.At(clump < 3 ? 1 : 3, clump < 3 ? 1 : 2);
        // Within 5 units of its vertex, which is half a 10-unit cell.
        EXPECT_LE(std::fabs(centre.x - root.x), 5.0f);
        EXPECT_LE(std::fabs(centre.z - root.z), 5.0f);
        EXPECT_FLOAT_EQ(centre.y, grid.HeightAt(centre.x, centre.z)) << "rooted on the ground";
        float top = 0.0f, half = 0.0f;
        for (size_t k = 0; k < kVerticesPerClump; ++k) {
            const StaticVertex& v = vertices[clump * kVerticesPerClump + k];
            EXPECT_EQ(std::memcmp(&v.nx, &first.nx, 3 * sizeof(float)), 0) << "one centre a clump";
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
            // The root (v = 1) stays at offset height 0; the tip is at the blade's height.
            EXPECT_EQ(v.v == 1.0f, v.y == 0.0f);
            top = std::max(top, v.y);
            half = std::max(half, std::fabs(v.x) + std::fabs(v.z));
        }
        EXPECT_GE(top, 1.0f);
        EXPECT_LE(top, 2.0f);
        // |x| + |z| of the widest vertex lies between half of MinWd (0.25) and half of MaxWd
        // (0.75).
        EXPECT_GE(half, 0.25f);
        EXPECT_LE(half, 0.75f);
    }

    // Painting a vertex to 0 removes its clumps and leaves the others where they were.
    std::vector<StaticVertex> again;
    // Growing the same layer again must give identical bytes, so the clumps depend only on the
    // painting.
    BuildGrassVertices(grid, layer, again);
    EXPECT_EQ(std::memcmp(again.data(), vertices.data(), vertices.size() * sizeof(StaticVertex)), 0)
        << "the same painting grows the same grass";
    layer.intensity[size_t(grid.Index(1, 1))] = 0;
    BuildGrassVertices(grid, layer, again);
    ASSERT_EQ(again.size(), size_t(2 * kVerticesPerClump));
    // The two remaining clumps equal the former clumps 3 and 4, so removing one vertex's clumps
    // does not move another's.
    EXPECT_EQ(std::memcmp(again.data(), &vertices[3 * kVerticesPerClump], again.size() * sizeof(StaticVertex)), 0);
}

TEST_F(TerrainModifierTest, GrassPaintingFollowsARebuiltGridAndStaysInRange)
{
    // A 4 x 3 grid. Paint takes layer, column, row and count: 99 is held to the maximum at index 2
    // * 4 + 3 = 11, and -4 replaces the earlier 6 at (0, 0) with 0.
    TNode_Terra* terrain = AddTerrain(4, 3);
    auto* grass = Attach<TNode_GFX_TerraGrass>(terrain, "Grass");
    const int layer = grass->AddLayer("none");
    grass->Paint(layer, 1, 1, 2);
    grass->Paint(layer, 3, 2, 99);
    grass->Paint(layer, 0, 0, 6);
    grass->Paint(layer, 0, 0, -4);
    const TTerraGrassLayer& painted = grass->layers[size_t(layer)];
    EXPECT_EQ(painted.intensity[size_t(2 * 4 + 3)], kMaxGrassIntensity);
    EXPECT_EQ(painted.intensity[0], 0);
    EXPECT_EQ(painted.triangles, kTrianglesPerClump * (2 + kMaxGrassIntensity));

    // Wider and shallower: columns and rows that remain keep their clumps, new ones have none.
    terrain->RebuildGrid(100.0f, 100.0f, 6, 2);
    grass->Update(0.0f);
    const TTerraGrassLayer& fitted = grass->layers[size_t(layer)];
    ASSERT_EQ(fitted.numX, 6);
    ASSERT_EQ(fitted.numZ, 2);
    ASSERT_EQ(fitted.intensity.size(), 12u);
    const std::vector<int32_t> expected = {0, 0, 0, 0, 0, 0,  //
                                           0, 2, 0, 0, 0, 0};
    EXPECT_EQ(fitted.intensity, expected);
    EXPECT_EQ(fitted.triangles, kTrianglesPerClump * 2) << "the layer was grown again on the new grid";

    // Back on 4 x 3, the 2 at (1, 1) is at index 1 * 4 + 1 = 5. The clumps lost at (3, 2) do not
    // come back.
    terrain->RebuildGrid(100.0f, 100.0f, 4, 3);
    grass->Update(0.0f);
    EXPECT_EQ(grass->layers[size_t(layer)].intensity, (std::vector<int32_t>{0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}));
}

TEST(TerraGrassMeshTest, TheSwayRepeatsAtItsPeriodSoDaysOfPlayLookLikeTheFirstMinute)
{
    const float period = float(kGrassSwayPeriod);
    for (const float t : {0.0f, 1.7f, 9.3f, 20.0f}) {
        for (const Vec2 centre : {Vec2{0, 0}, Vec2{-31.5f, 12.25f}}) {
            const Vec2 now = GrassSway(t, centre.x, centre.y);
            const Vec2 later = GrassSway(t + period, centre.x, centre.y);
            EXPECT_NEAR(now.x, later.x, 2e-5f) << t;
            EXPECT_NEAR(now.y, later.y, 2e-5f) << t;
        }
    }
    // No jump where the clock wraps.
    const Vec2 before = GrassSway(period - 0.01f, 3.0f, 4.0f);
    // Starting 0.01 before the period and advancing 0.02 wraps the clock to about 0.01 past zero.
    const Vec2 after = GrassSway(AdvanceGrassTime(period - 0.01f, 0.02f), 3.0f, 4.0f);
    EXPECT_NEAR(before.x, after.x, 0.01f);
    EXPECT_NEAR(before.y, after.y, 0.01f);

    // Three days later, an hour at a time: the clock is where the exact time puts it, and a
    // frame still moves it by a frame (an unwrapped float clock would stand still by now).
    float time = 0.0f;
    for (int hour = 0; hour < 3 * 24; ++hour) {
        time = AdvanceGrassTime(time, 3600.0f);
    }
    ASSERT_GE(time, 0.0f);
    ASSERT_LT(time, period);
    // 3 * 24 * 3600 = 259200 seconds, reduced by the period.
    EXPECT_NEAR(time, std::fmod(3.0 * 24 * 3600, kGrassSwayPeriod), 1e-3);
    float step = AdvanceGrassTime(time, 1.0f / 60.0f) - time;
    // A step that wrapped past the period comes out negative, so the period is added back.
    step = step < 0.0f ? step + period : step;
    EXPECT_NEAR(step, 1.0f / 60.0f, 1e-5f);
}

TEST_F(TerrainModifierTest, EachModifierComesBackFromTheSceneFile)
{
    TNode_Terra* terrain = AddTerrain(4, 3);
    auto* decals = Attach<TNode_GFX_TerraDecal>(terrain, "Decals");
    // AddDecal returns the index of the new decal.
    TTerraDecal& first = decals->decals[size_t(decals->AddDecal())];
    first.x = 12.5f;
    first.z = -7.25f;
    first.dx = 6.0f;
    first.dz = 2.5f;
    first.angle = 33.0f;
    first.alpha = 0.75f;
    // Copying decal 0 gives two identical decals, and the loader must bring both back.
    decals->CopyDecal(0);
    auto* grass = Attach<TNode_GFX_TerraGrass>(terrain, "Grass");
    const int layer = grass->AddLayer("tall.png");
    grass->layers[size_t(layer)].MaxHgt = 2.25f;
    grass->Paint(layer, 2, 1, 7);
    // GlobalShadow and TerraHide are plain TNode_GFX modifiers. Attaching TerraHide is what sets
    // hiddenByModifier.
    Attach<TNode_GFX>(terrain, "GlobalShadow");
    Attach<TNode_GFX>(terrain, "TerraHide");
    EXPECT_TRUE(terrain->hiddenByModifier);

    const std::string text = TSceneFile::Write(g_Scene);
    // No texture was loaded, so the written name is Not_Loaded.
    EXPECT_NE(text.find("<TexName val=\"Not_Loaded\">"), std::string::npos);
    g_Scene.Clear();
    ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry), D3D_OK);
    ASSERT_EQ(g_Scene.Objects().size(), 1u);
    TNode* loaded = g_Scene.Objects()[0];
    // Four modifiers, read back in the order they were attached: decals first, then grass.
    ASSERT_EQ(loaded->modifiers.size(), 4u);
    EXPECT_TRUE(loaded->hiddenByModifier);
    auto* loadedDecals = dynamic_cast<TNode_GFX_TerraDecal*>(loaded->modifiers[0]);
    auto* loadedGrass = dynamic_cast<TNode_GFX_TerraGrass*>(loaded->modifiers[1]);
    ASSERT_TRUE(loadedDecals && loadedGrass);
    ASSERT_EQ(loadedDecals->decals.size(), 2u);
    for (const TTerraDecal& decal : loadedDecals->decals) {
        EXPECT_EQ(decal.x, 12.5f);
        EXPECT_EQ(decal.z, -7.25f);
        EXPECT_EQ(decal.dx, 6.0f);
        EXPECT_EQ(decal.dz, 2.5f);
        EXPECT_EQ(decal.angle, 33.0f);
        EXPECT_EQ(decal.alpha, 0.75f);
        EXPECT_GT(decal.triangles, 0) << "cut once the scene settled";
    }
    ASSERT_EQ(loadedGrass->layers.size(), 1u);
    EXPECT_EQ(loadedGrass->layers[0].MaxHgt, 2.25f);
    // Index 1 * 4 + 2 is row 1, column 2, from Paint(layer, 2, 1, 7).
    EXPECT_EQ(loadedGrass->layers[0].intensity[size_t(1 * 4 + 2)], 7);
    EXPECT_EQ(loadedGrass->layers[0].triangles, 7 * kTrianglesPerClump);
    // Writing the loaded scene again must reproduce the same text exactly.
    EXPECT_EQ(TSceneFile::Write(g_Scene), text);
}

TEST_F(TerrainModifierTest, GrassCountsMissingFromTheFileAreZeroAndExtraOnesIgnored)
{
    TNode_Terra* terrain = AddTerrain(4, 3);
    auto* grass = Attach<TNode_GFX_TerraGrass>(terrain, "Grass");
    grass->AddLayer("none");
    const std::string written = TSceneFile::Write(g_Scene);
    // Matches a zero count exactly as Write lays it out, with the value followed by a line break.
    const std::string count = "<Intencity val=\"0\">\n";
    const size_t firstCount = written.find(count);
    ASSERT_NE(firstCount, std::string::npos);
    // The counts of the 12 vertices replaced by the given ones.
    const size_t end = written.find("</Grass>");
    // The indentation in front of the first count, reused so the replacement lines sit like the
    // written ones.
    const size_t indent = written.rfind('\n', firstCount) + 1;
    const std::string pad = written.substr(indent, firstCount - indent);
    auto counts = [&](const std::vector<std::string>& values) {
        std::string text;
        for (const std::string& v : values) {
            text += "<Intencity val=\"" + v + "\">\n" + pad + "</Intencity>\n" + pad;
        }
        // Keeps the text before the first count, inserts the given counts, and resumes at the line
        // holding </Grass>. Everything written in between is replaced.
        return written.substr(0, firstCount) + text + written.substr(written.rfind('\n', end) + 1);
    };
    struct Case {
        const char* what;
        std::vector<std::string> values;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"fewer: the rest are 0", {"3", "1"}, {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"more: the extra ones are ignored",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"out of range: held to 0 … 40", {"-3", "41", "100000", "x"}, {0, 40, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = counts(c.values);
        g_Scene.Clear();
        ASSERT_EQ(TSceneFile::LoadFromMemory(g_Scene, text.data(), text.size(), *registry), D3D_OK);
        auto* loaded = dynamic_cast<TNode_GFX_TerraGrass*>(g_Scene.Objects().at(0)->modifiers.at(0));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->layers.size(), 1u);
        EXPECT_EQ(loaded->layers[0].intensity, c.expected);
    }
}

}  // namespace
