/*
 * Edits and samples small splines whose expected points can be worked out by hand, mostly in the z
 * = 0 plane. A list holds 3n + 1 points for n curves: every third one is a junction, the ones
 * between are handles, and there is one mode per junction. Most tests build a spline through Make
 * or ThreeCurves, copy its points where an edit has to leave some of them alone, then edit and
 * compare. Edits happen in place in lists held by shared pointers, so results can be read through
 * the getters or straight from those lists. Curve deletion runs from a table of before and after
 * lists.
 */
#include "terrain/geometry/Spline.h"

#include <gtest/gtest.h>

#include "terrain/geometry/SplineData.h"

namespace gpr {
namespace {

using Points = std::vector<Vector3>;
using Modes = std::vector<ControlPointMode>;
constexpr ControlPointMode Free = ControlPointMode::Free;
constexpr ControlPointMode Aligned = ControlPointMode::Aligned;
constexpr ControlPointMode Mirrored = ControlPointMode::Mirrored;

// Both lists move into newly made shared vectors, so an edit in one test cannot reach another
// test's spline. The caller has to supply matching sizes, 3n + 1 points and n + 1 modes.
Spline Make(Points points, Modes modes) {
    return Spline(std::make_shared<Points>(std::move(points)),
                  std::make_shared<Modes>(std::move(modes)));
}

// Curves of x extent 3, 3 and 4 with handles off the line and not mirrored.
Spline ThreeCurves(Modes modes = {Free, Free, Free, Free}) {
    // The junctions are indices 0, 3, 6 and 9. Junction 6 at (6, 1) has handles at offsets (-1, 1)
    // and (1, 2), so enforcing a mode there visibly moves one of them.
    return Make({{0, 0, 0},
                 {1, 1, 0},
                 {2, -1, 0},
                 {3, 0, 0},
                 {4, 1, 0},
                 {5, 2, 0},
                 {6, 1, 0},
                 {7, 3, 0},
                 {8, 3, 0},
                 {10, 2, 0}},
                std::move(modes));
}

TEST(SplineTest, AbsentOrEmptyListsGiveAOnePointSpline) {
    Spline absent(nullptr, nullptr);
    EXPECT_EQ(*absent.controlPoints, Points{Vector3::zero()});
    EXPECT_EQ(*absent.controlPointModes, Modes{Free});
    EXPECT_EQ(absent.GetCurveCount(), 0);

    auto emptyPoints = std::make_shared<Points>();
    auto emptyModes = std::make_shared<Modes>();
    Spline empty(emptyPoints, emptyModes);
    EXPECT_EQ(empty.controlPoints->size(), 1u);
    // An empty list is replaced, not filled: the spline points at a list of its own, and the
    // caller's vector is still empty afterwards.
    EXPECT_NE(empty.controlPoints, emptyPoints);
    EXPECT_TRUE(emptyPoints->empty());
    EXPECT_EQ(*empty.controlPointModes, Modes{Free});
}

TEST(SplineTest, KeepsTheAssetsListsAndEditsThem) {
    SplineData data;
    data.controlPoints =
        std::make_shared<Points>(Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    data.controlPointModes = std::make_shared<Modes>(Modes{Free, Free});
    Spline spline(data.controlPoints, data.controlPointModes);
    // Point 1 is the only handle of end junction 0, so this edit has no opposite handle to adjust.
    spline.SetControlPoint(1, {1, 5, 0});
    spline.InsertCurve(1, spline.StandarCurve(1));
    // The results are read through the asset's pointers, which shows that the lists are shared.
    // One inserted curve adds three points and one mode: 4 + 3 = 7 and 2 + 1 = 3.
    EXPECT_EQ((*data.controlPoints)[1], Vector3(1, 5, 0));
    EXPECT_EQ(data.controlPoints->size(), 7u);
    EXPECT_EQ(data.controlPointModes->size(), 3u);
}

TEST(SplineTest, InsertingTheStandardCurveIntoAOnePointSpline) {
    Spline spline(nullptr, nullptr);
    // Index 0 equals the curve count here, so the insertion appends after the single point at the
    // origin.
    spline.InsertCurve(0, spline.StandarCurve(0));
    EXPECT_EQ(*spline.controlPoints, (Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(*spline.controlPointModes, (Modes{Free, Free}));
    EXPECT_EQ(spline.GetCurveCount(), 1);
}

TEST(SplineTest, CurveCountTruncates) {
    // The counts follow (points - 1) / 3 in integer division: 6 points give 5 / 3 = 1, and an
    // emptied list gives -1 / 3 = 0, since C++ rounds towards zero.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0},
                                         {4, 1}, {6, 1}, {7, 2}, {10, 3}};
    for (auto [points, curves] : cases) {
        Spline spline(nullptr, nullptr);
        // Resizing the list directly gets past the constructor, which would turn an empty list
        // into a one-point one.
        spline.controlPoints->assign(static_cast<size_t>(points), Vector3::zero());
        EXPECT_EQ(spline.GetCurveCount(), curves) << points << " points";
    }
}

TEST(SplineTest, IndexArithmetic) {
    // Two curves: points 0..6, modes 0..2.
    Spline spline = Make(Points(7), {Free, Aligned, Mirrored});
    struct Case {
        int point, curve, middle, fixed, enforced;
        ControlPointMode mode;
    };
    // A returned index can lie outside the list, so a user of it must check both ends. Point 1
    // belongs to junction 0 and its opposite would be -1; point 6 is the last one, yet its
    // enforced index is 7. For a junction itself the fixed handle is the one before it. The last
    // point counts as part of the last curve, hence curve 1 and not 6 / 3 = 2.
    const Case cases[] = {
        {0, 0, 0, -1, 1, Free},    {1, 0, 0, 1, -1, Free},   {2, 0, 3, 2, 4, Aligned},
        {3, 1, 3, 2, 4, Aligned},  {4, 1, 3, 4, 2, Aligned}, {5, 1, 6, 5, 7, Mirrored},
        {6, 1, 6, 5, 7, Mirrored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("point " + std::to_string(c.point));
        EXPECT_EQ(spline.GetCurveIndex(c.point), c.curve);
        EXPECT_EQ(spline.GetMiddleControlPointIndex(c.point), c.middle);
        EXPECT_EQ(spline.GetFixedControlPointIndex(c.point), c.fixed);
        EXPECT_EQ(spline.GetEnforcedControlPointIndex(c.point), c.enforced);
        EXPECT_EQ(spline.GetControlPointMode(c.point), c.mode);
    }
}

TEST(SplineTest, MovingAFreeJunctionCarriesOnlyItsHandles) {
    Spline spline = ThreeCurves();
    // A copy of the values is needed because the edit changes the shared list in place.
    Points before = *spline.controlPoints;
    spline.SetControlPoint(3, before[3] + Vector3(0, 1, 0));
    for (size_t i = 0; i < before.size(); ++i) {
        bool moved = i == 2 || i == 3 || i == 4;
        EXPECT_EQ((*spline.controlPoints)[i], before[i] + Vector3(0, moved ? 1.0f : 0.0f, 0)) << i;
    }
}

TEST(SplineTest, MovingAnEndJunctionCarriesItsOneHandle) {
    Spline spline = ThreeCurves();
    Points before = *spline.controlPoints;
    // Both ends move by (0, 2, 0), the second from (10, 2, 0) to (10, 4, 0). Points 2 and 7 hang
    // on junctions 3 and 6, so they must stay.
    spline.SetControlPoint(0, {0, 2, 0});
    spline.SetControlPoint(9, {10, 4, 0});
    EXPECT_EQ(spline.GetControlPoint(1), before[1] + Vector3(0, 2, 0));
    EXPECT_EQ(spline.GetControlPoint(8), before[8] + Vector3(0, 2, 0));
    EXPECT_EQ(spline.GetControlPoint(2), before[2]);
    EXPECT_EQ(spline.GetControlPoint(7), before[7]);
}

TEST(SplineTest, MirroredJunctionMirrorsTheEditedHandle) {
    Spline spline = ThreeCurves({Free, Mirrored, Free, Free});
    Vector3 junction = spline.GetControlPoint(3);
    spline.SetControlPoint(4, junction + Vector3(1, 2, 0));
    // The edited handle is the fixed one and the other becomes 2 * junction - edited. With the
    // junction at (3, 0, 0), handle 4 goes to (4, 2, 0) and handle 2 to (2, -2, 0).
    EXPECT_EQ(spline.GetControlPoint(2), junction - Vector3(1, 2, 0));

    // The same rule from the other side: handle 2 at (0, 0.5, 0) sends handle 4 to (6, -0.5, 0),
    // so whichever handle was edited last wins.
    spline.SetControlPoint(2, junction + Vector3(-3, 0.5f, 0));
    EXPECT_EQ(spline.GetControlPoint(4), junction + Vector3(3, -0.5f, 0));
    EXPECT_EQ(spline.GetControlPoint(3), junction);
}

TEST(SplineTest, AlignedJunctionKeepsTheEnforcedHandlesLength) {
    Spline spline =
        Make({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {5, 0, 0}, {6, 0, 0}, {9, 0, 0}, {10, 0, 0}},
             {Free, Free, Free});
    spline.SetControlPoint(2, {5, 5, 0});  // 5 from the junction, while Free
    // Naming the junction fixes handle 2 and turns handle 4, so the length of 5 set up just before
    // survives until the next edit.
    spline.SetControlPointMode(3, Aligned);
    spline.SetControlPoint(4, {8, 4, 0});  // fixed handle along (3, 4) / 5
    Vector3 enforced = spline.GetControlPoint(2);
    EXPECT_NEAR(Vector3::Distance(enforced, {5, 0, 0}), 5.0f, 1e-5f);
    // Aligned copies only the direction: the offset (3, 4) has length 5, its opposite is (-3, -4)
    // / 5, and handle 2's own length of 5 gives (5 - 3, -4).
    EXPECT_EQ(enforced, Vector3(5 - 3, -4, 0));
}

TEST(SplineTest, AlignedHandleOnTheJunctionPullsTheOtherOntoIt) {
    Spline spline = ThreeCurves({Free, Aligned, Free, Free});
    // A handle lying on its junction has no direction to hand over, so the opposite handle
    // collapses to the junction at (3, 0, 0) as well.
    spline.SetControlPoint(4, spline.GetControlPoint(3));
    EXPECT_EQ(spline.GetControlPoint(2), spline.GetControlPoint(3));
}

TEST(SplineTest, ModeOnAnEndJunctionMovesNoPoint) {
    // Points 0 and 1 belong to the first junction, 8 and 9 to the last. Each has a handle on one
    // side only, so the mode is stored but there is nothing to enforce.
    for (int point : {0, 1, 8, 9}) {
        Spline spline = ThreeCurves();
        spline.SetControlPoint(1, {1, 7, 0});
        Points before = *spline.controlPoints;
        spline.SetControlPointMode(point, Mirrored);
        EXPECT_EQ(spline.GetControlPointMode(point), Mirrored) << point;
        EXPECT_EQ(*spline.controlPoints, before) << point;
    }
}

TEST(SplineTest, ModeOnAnInnerJunctionEnforcesTheOtherSide) {
    struct Case {
        int edited;
        int moved;
    };
    // Junction 6 with handles 5 and 7: editing 5 or 6 fixes 5, editing 7 fixes 7.
    for (Case c : {Case{5, 7}, Case{6, 7}, Case{7, 5}}) {
        Spline spline = ThreeCurves();
        Points before = *spline.controlPoints;
        spline.SetControlPointMode(c.edited, Mirrored);
        int fixed = c.moved == 7 ? 5 : 7;
        // Mirroring about (6, 1, 0) with handle 5 fixed at (5, 2, 0) puts handle 7 at (7, 0, 0).
        // With handle 7 fixed at (7, 3, 0), handle 5 goes to (5, -1, 0).
        EXPECT_EQ(spline.GetControlPoint(c.moved), before[6] * 2.0f - before[fixed]) << c.edited;
        EXPECT_EQ(spline.GetControlPoint(fixed), before[fixed]);
    }
}

TEST(SplineTest, InsertShiftsTheRestOfTheChainByTheNewCurvesExtent) {
    Spline spline = ThreeCurves({Free, Aligned, Mirrored, Aligned});
    Points before = *spline.controlPoints;
    const Vector3 inserted[] = {{3.5f, 1, 0}, {4, 1, 0}, {5, 0.5f, 0}};  // extent 5 - 3 = 2
    // The three points are two handles and the new junction; the curve's start is the existing
    // junction 3.
    spline.InsertCurve(1, inserted);
    const Points& p = *spline.controlPoints;
    // Later lines index up to p[12], so a wrong size has to stop the test here.
    ASSERT_EQ(p.size(), 13u);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(p[i], before[i]) << i;
    EXPECT_EQ(p[4], inserted[0]);
    EXPECT_EQ(p[5], inserted[1]);
    EXPECT_EQ(p[6], inserted[2]);
    // Only the x extent is carried on. The new curve ends 0.5 higher than it starts, yet later
    // points keep their y: old point 4 at (4, 1, 0) becomes p[7] at (6, 1, 0).
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(p[i + 3], before[i] + Vector3(2, 0, 0)) << i;
    // The junction the curve was inserted at and the new one are Free; the rest keep theirs.
    EXPECT_EQ(*spline.controlPointModes, (Modes{Free, Free, Free, Mirrored, Aligned}));
}

TEST(SplineTest, InsertAtTheEndAppends) {
    Spline spline = ThreeCurves({Aligned, Aligned, Aligned, Mirrored});
    // Inserting at the curve count is allowed and appends. The standard curve continues from (10,
    // 2, 0) in steps of 1 along x, which ends it at x 13, and the former last junction loses its
    // Mirrored mode.
    spline.InsertCurve(3, spline.StandarCurve(3));
    const Points& p = *spline.controlPoints;
    ASSERT_EQ(p.size(), 13u);
    EXPECT_EQ(p[12], Vector3(13, 2, 0));
    EXPECT_EQ(*spline.controlPointModes, (Modes{Aligned, Aligned, Aligned, Free, Free}));
}

struct DeleteCase {
    const char* name;
    Points points;
    Modes modes;
    int curve;
    Points expectedPoints;
    Modes expectedModes;
};

class SplineDelete : public ::testing::TestWithParam<DeleteCase> {};

// Found by GoogleTest through argument-dependent lookup, so a failing case is reported by name and
// not as a dump of the struct.
void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(SplineDelete, RemovesTheCurveAndShiftsTheRest) {
    const DeleteCase& c = GetParam();
    Spline spline = Make(c.points, c.modes);
    spline.DeleteCurve(c.curve);
    EXPECT_EQ(*spline.controlPoints, c.expectedPoints);
    EXPECT_EQ(*spline.controlPointModes, c.expectedModes);
}

// Deleting merges the curve's two junctions into one, which becomes Free, and pulls later points
// back by the curve's x extent. In MiddleOfThree the junctions at x 3 and 6 merge at 3, so the
// points at x 7, 8 and 9 move to 4, 5 and 6. Deleting the only curve leaves both lists empty, not
// a one-point spline.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplineDelete,
    ::testing::Values(
        DeleteCase{"OnlyCurve",
                   {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
                   {Aligned, Mirrored},
                   0,
                   {},
                   {}},
        DeleteCase{"FirstOfTwo",
                   {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 2, 0}, {5, 2, 0}, {6, 1, 0}},
                   {Aligned, Mirrored, Aligned},
                   0,
                   {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 1, 0}},
                   {Free, Aligned}},
        DeleteCase{"LastOfTwo",
                   {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 2, 0}, {5, 2, 0}, {6, 1, 0}},
                   {Aligned, Mirrored, Aligned},
                   1,
                   {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}},
                   {Aligned, Free}},
        DeleteCase{"MiddleOfThree",
                   {{0, 0, 0},
                    {1, 0, 0},
                    {2, 0, 0},
                    {3, 0, 0},
                    {4, 1, 0},
                    {5, 1, 0},
                    {6, 0, 0},
                    {7, 2, 0},
                    {8, 2, 0},
                    {9, 0, 0}},
                   {Mirrored, Aligned, Mirrored, Aligned},
                   1,
                   {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 2, 0}, {5, 2, 0}, {6, 0, 0}},
                   {Mirrored, Free, Aligned}}),
    [](const auto& info) { return info.param.name; });

TEST(SplineTest, StandardCurveStartsAtTheJunctionOrTheOrigin) {
    Spline spline = ThreeCurves();
    auto curve = spline.StandarCurve(1);
    // Three steps of 1 along x from junction 3 at (3, 0, 0), with no regard to the handles around
    // it.
    EXPECT_EQ(curve[0], Vector3(4, 0, 0));
    EXPECT_EQ(curve[1], Vector3(5, 0, 0));
    EXPECT_EQ(curve[2], Vector3(6, 0, 0));

    Spline emptied = Make({{2, 2, 0}, {3, 2, 0}, {4, 2, 0}, {5, 2, 0}}, {Free, Free});
    // The list is now empty, so there is no junction to start from and the next curve begins at
    // the origin, not at the former first point (2, 2, 0).
    emptied.DeleteCurve(0);
    auto fresh = emptied.StandarCurve(0);
    EXPECT_EQ(fresh[0], Vector3(1, 0, 0));
    EXPECT_EQ(fresh[2], Vector3(3, 0, 0));
}

TEST(SplineTest, CurvePointClampsAndFlattens) {
    Spline spline = Make({{0, 0, 5}, {1, 2, -3}, {2, 2, 4}, {3, 1, 9}}, {Free, Free});
    // Parameters below 0 and above 1 give the curve's two ends, with z dropped from 5 and 9 to 0.
    EXPECT_EQ(spline.GetCurvePoint(0, -1.0f), Vector3(0, 0, 0));
    EXPECT_EQ(spline.GetCurvePoint(0, 2.0f), Vector3(3, 1, 0));
    EXPECT_EQ(spline.GetCurvePoint(0, 0.5f).z, 0.0f);
    // Reading the control points does no flattening, so their z values come back as given.
    auto four = spline.GetCurveControlPoints(0);
    EXPECT_EQ(four[1], Vector3(1, 2, -3));
    EXPECT_EQ(four[3], Vector3(3, 1, 9));
    EXPECT_EQ(spline.GetPoint(0.5f), Vector3::zero());
}

TEST(SplineTest, NeighbourOffsetsAreFlattened) {
    // Points 1 and 2 are 13 apart in 3D and 5 apart in x and y.
    Spline spline = Make({{0, 0, 0}, {3, 4, 12}, {0, 0, 0}, {1, 0, 0}}, {Free, Free});
    // Left keeps the 3D length, right the length in x and y.
    EXPECT_EQ(spline.GetLeftControlPoint(2), Vector3(3, 4, 0));
    // The 3D direction (3, 4, 12) / 13 is scaled by 5, the length in x and y, and then loses its
    // z: 5 * 3 / 13 = 15 / 13. Scaling by 13 gives the (3, 4, 0) of the left side.
    EXPECT_EQ(spline.GetRightControlPoint(0), Vector3(15.0f / 13.0f, 20.0f / 13.0f, 0));
    // The first point has no left neighbour and the last no right one; both offsets are zero.
    EXPECT_EQ(spline.GetLeftControlPoint(0), Vector3::zero());
    EXPECT_EQ(spline.GetRightControlPoint(3), Vector3::zero());
}

}  // namespace
}  // namespace gpr
