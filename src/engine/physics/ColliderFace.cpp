/*
 * Builds rectangle and triangle faces and answers the geometric questions asked about them: where
 * a ray meets a face, which points of a face and a segment are nearest, and how far a point is
 * from a face. Rectangles lie square to one axis and are handled by comparing and clamping
 * coordinates; triangles go through general point, segment and edge tests. A segment that is not
 * upright makes a rectangle be treated as two triangles. Proximity results also say whether the
 * face is met straight on or at an edge or corner.
 */
#include "engine/physics/ColliderFace.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/MathHelpers.h"

namespace Engine {
namespace {

constexpr float EdgeTolerance = ColliderFace::EdgeTolerance;

glm::vec3 NearestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                            const glm::vec3& c) {
    // By Voronoi regions: corners, then edges, then the inside.
    const glm::vec3 ab = b - a;
    const glm::vec3 ac = c - a;
    const glm::vec3 ap = p - a;
    // The six products d1 to d6 place p along ab and ac as seen from each corner in turn; every
    // region test below is made from their signs and sizes.
    const float d1 = glm::dot(ab, ap);
    const float d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        return a;
    }
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp);
    const float d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        return b;
    }
    // vc, vb and va are the unscaled weights of corners c, b and a. One that is zero or negative
    // means p lies on or beyond the opposite edge, and the other two conditions check that it
    // falls between that edge's ends.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        // d1 - d3 is the squared length of ab, so with d1 = 1 and d3 = -3 the point lies a quarter
        // of the way from a to b.
        return a + ab * (d1 / (d1 - d3));
    }
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp);
    const float d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        return c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        return a + ac * (d2 / (d2 - d6));
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    // Holds the reciprocal of the weights' sum, so multiplying by it makes the three weights add
    // up to 1.
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// Nearest points of segments p1-q1 and p2-q2.
void NearestOnSegments(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                       const glm::vec3& q2, glm::vec3& onFirst, glm::vec3& onSecond) {
    // A segment whose squared length is no more than this counts as a point, which keeps the
    // divisions by a and e away from zero.
    constexpr float Tiny = 1e-12f;
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= Tiny && e <= Tiny) {
        // Both are points.
    } else if (a <= Tiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= Tiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;
            // For parallel segments the denominator vanishes and many pairs are equally near; s =
            // 0 is taken and t follows from it.
            s = denominator > Tiny ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            // The best t for this s may lie beyond the second segment. It is then clamped and s
            // worked out again for that end. Take (0,0,0)-(2,0,0) and (3,1,0)-(5,1,0): s = 0 gives
            // t = -1.5, so t becomes 0 and s = 6/4 is clamped to 1, pairing (2,0,0) with (3,1,0).
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    onFirst = p1 + d1 * s;
    onSecond = p2 + d2 * t;
}

// Where the segment passes through the triangle (either side), if it does.
bool SegmentThroughTriangle(const glm::vec3& start, const glm::vec3& end, const glm::vec3& a,
                            const glm::vec3& b, const glm::vec3& c, glm::vec3& point) {
    const glm::vec3 direction = end - start;
    const glm::vec3 e1 = b - a;
    const glm::vec3 e2 = c - a;
    const glm::vec3 p = glm::cross(direction, e2);
    const float determinant = glm::dot(e1, p);
    // The segment runs parallel to the plane or has no length. No crossing is reported, and
    // NearestToTriangle goes on to compare distances.
    if (std::abs(determinant) < 1e-12f) {
        return false;
    }
    const float inverse = 1.0f / determinant;
    const glm::vec3 s = start - a;
    // u and v are the weights of b and c at the crossing. It is inside when neither is negative
    // and their sum is at most 1.
    const float u = glm::dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f) {
        return false;
    }
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f) {
        return false;
    }
    // The crossing as a fraction of the segment; outside 0 to 1 only the segment's extension meets
    // the triangle.
    const float t = glm::dot(e2, q) * inverse;
    if (t < 0.0f || t > 1.0f) {
        return false;
    }
    point = start + direction * t;
    return true;
}

// When the segment does not cross the triangle, the nearest pair involves an end of the segment or
// an edge of the triangle. Comparing two ends and three edges therefore covers all cases.
FaceProximity NearestToTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                const glm::vec3& normal, const glm::vec3& start,
                                const glm::vec3& end) {
    FaceProximity result;
    glm::vec3 through;
    if (SegmentThroughTriangle(start, end, a, b, c, through)) {
        // Both points coincide, so the gap between them has no direction; a caller that needs one
        // has to take it from the face's normal.
        result.segmentPoint = through;
        result.facePoint = through;
        result.facing = true;
        return result;
    }
    float best = INFINITY;
    const auto consider = [&](const glm::vec3& onSegment, const glm::vec3& onFace) {
        const glm::vec3 gap = onSegment - onFace;
        const float squared = glm::dot(gap, gap);
        // Strictly less, so on a tie the earlier candidate stays, and the segment's ends come
        // before the edges.
        if (squared < best) {
            best = squared;
            result.segmentPoint = onSegment;
            result.facePoint = onFace;
        }
    };
    consider(start, NearestOnTriangle(start, a, b, c));
    consider(end, NearestOnTriangle(end, a, b, c));
    const glm::vec3 corners[3] = {a, b, c};
    for (int edge = 0; edge < 3; ++edge) {
        glm::vec3 onSegment;
        glm::vec3 onEdge;
        NearestOnSegments(start, end, corners[edge], corners[(edge + 1) % 3], onSegment, onEdge);
        consider(onSegment, onEdge);
    }
    const glm::vec3 gap = result.segmentPoint - result.facePoint;
    // What remains of the gap after removing its part along the normal. If that is shorter than
    // 0.00001 units, the face is met straight on; otherwise the nearest point is on an edge or
    // corner seen from the side.
    const glm::vec3 sideways = gap - normal * glm::dot(gap, normal);
    result.facing = glm::dot(sideways, sideways) < 1e-10f;
    return result;
}

// The two in-plane axes of an axis.
void PlaneAxes(int axis, int& first, int& second) {
    // Gives y and z for axis 0, x and z for axis 1, and x and y for axis 2.
    first = axis == 0 ? 1 : 0;
    second = axis == 2 ? 1 : 2;
}

// Takes x and z from the start alone, so both ends must share them; Nearest checks this before
// calling.
FaceProximity NearestToUprightSegment(const ColliderFace& face, const glm::vec3& start,
                                      const glm::vec3& end) {
    const float low = std::min(start.y, end.y);
    const float high = std::max(start.y, end.y);
    const float x = start.x;
    const float z = start.z;
    FaceProximity result;
    if (face.axis == 1) {
        const float level = face.a.y;
        result.facePoint = {std::clamp(x, face.a.x, face.b.x), level,
                            std::clamp(z, face.a.z, face.b.z)};
        // If the segment passes through the face's level, its point is at that level and no
        // vertical gap is left; otherwise it is the end closer to the face.
        result.segmentPoint = {x, std::clamp(level, low, high), z};
        result.facing = x >= face.a.x - EdgeTolerance && x <= face.b.x + EdgeTolerance &&
                        z >= face.a.z - EdgeTolerance && z <= face.b.z + EdgeTolerance;
        return result;
    }
    // An upright rectangle: across is the in-plane horizontal axis.
    const int across = face.axis == 0 ? 2 : 0;
    const float acrossValue = across == 0 ? x : z;
    float segmentY = 0.0f;
    float faceY = 0.0f;
    const bool overlaps = low <= face.b.y && high >= face.a.y;
    if (overlaps) {
        // Where the heights overlap, every shared height is equally near, and the middle one is
        // used. A segment from 0 to 1 beside a face from 0.4 to 3 gives 0.7.
        segmentY = faceY = 0.5f * (std::max(low, face.a.y) + std::min(high, face.b.y));
    } else if (high < face.a.y) {
        segmentY = high;
        faceY = face.a.y;
    } else {
        segmentY = low;
        faceY = face.b.y;
    }
    result.segmentPoint = {x, segmentY, z};
    result.facePoint = result.segmentPoint;
    result.facePoint[face.axis] = face.a[face.axis];
    result.facePoint[across] = std::clamp(acrossValue, face.a[across], face.b[across]);
    result.facePoint.y = faceY;
    // Being level with the face is required as well: a segment wholly above or below it meets its
    // top or bottom edge, not its front.
    result.facing = overlaps && acrossValue >= face.a[across] - EdgeTolerance &&
                    acrossValue <= face.b[across] + EdgeTolerance;
    return result;
}

}  // namespace

// Low and high may come with their coordinates swapped; a always ends up with the smaller ones and
// b with the larger, which the clamps and GetBounds rely on.
ColliderFace ColliderFace::Rectangle(int axis, bool facesPositive, const glm::vec3& low,
                                     const glm::vec3& high, const Collider* collider) {
    ColliderFace face;
    face.shape = Shape::Rectangle;
    face.axis = static_cast<uint8_t>(std::clamp(axis, 0, 2));
    face.normal = glm::vec3(0.0f);
    face.normal[face.axis] = facesPositive ? 1.0f : -1.0f;
    face.a = glm::min(low, high);
    face.b = glm::max(low, high);
    // Flattens the face onto the lower plane if the two corners differ along its axis, so the
    // rectangle has no thickness.
    face.b[face.axis] = face.a[face.axis];
    face.c = face.b;
    face.collider = collider;
    return face;
}

// The order of the corners decides the front: (0,0,0), (0,0,1), (1,0,0) gives a normal pointing
// up, and swapping the last two turns it down. Returns false and leaves `face` untouched when the
// corners are not finite or nearly in one line.
bool ColliderFace::MakeTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                                const Collider* collider, ColliderFace& face) {
    const glm::vec3 normal = glm::cross(b - a, c - a);
    const float length = glm::length(normal);
    // The length is twice the triangle's area. The negated comparison also turns away NaN, and the
    // check keeps the division by length sound.
    if (!(length > 1e-10f) || !std::isfinite(length) || !MathHelpers::IsFinite(a) ||
        !MathHelpers::IsFinite(b) || !MathHelpers::IsFinite(c)) {
        return false;
    }
    face.shape = Shape::Triangle;
    face.axis = 1;
    face.normal = normal / length;
    face.a = a;
    face.b = b;
    face.c = c;
    face.collider = collider;
    return true;
}

Bounds ColliderFace::GetBounds() const {
    if (shape == Shape::Rectangle) {
        return {a, b};
    }
    Bounds bounds = Bounds::Around(a);
    bounds.Encapsulate(b);
    bounds.Encapsulate(c);
    return bounds;
}

namespace FaceQueries {

// Distance is written only when the answer is true. It is measured in lengths of ray.direction, so
// it equals world units when that has length 1.
bool Raycast(const ColliderFace& face, const Ray& ray, float maxDistance, float& distance) {
    if (face.shape == ColliderFace::Shape::Rectangle) {
        const int axis = face.axis;
        const float along = ray.direction[axis];
        // From the front only: the ray must run against the normal.
        if (along * face.normal[axis] >= 0.0f) {
            return false;
        }
        // The check above has ruled out along = 0. A ray from y = 3 heading straight down at speed
        // 1 meets a face at y = 1 at t = (1 - 3) / -1 = 2.
        const float t = (face.a[axis] - ray.origin[axis]) / along;
        if (!(t >= 0.0f && t <= maxDistance)) {
            return false;
        }
        int first = 0;
        int second = 0;
        PlaneAxes(axis, first, second);
        const float u = ray.origin[first] + ray.direction[first] * t;
        const float v = ray.origin[second] + ray.direction[second] * t;
        // The tolerance widens the face slightly, so that rounding does not let a ray aimed at a
        // seam slip between two neighbours.
        if (u < face.a[first] - EdgeTolerance || u > face.b[first] + EdgeTolerance ||
            v < face.a[second] - EdgeTolerance || v > face.b[second] + EdgeTolerance) {
            return false;
        }
        distance = t;
        return true;
    }
    if (glm::dot(ray.direction, face.normal) >= 0.0f) {
        return false;
    }
    const glm::vec3 e1 = face.b - face.a;
    const glm::vec3 e2 = face.c - face.a;
    const glm::vec3 p = glm::cross(ray.direction, e2);
    const float determinant = glm::dot(e1, p);
    // Positive for a ray running against the normal, so a tiny value means it nearly skims the
    // plane.
    if (determinant <= 1e-12f) {
        return false;
    }
    const float inverse = 1.0f / determinant;
    const glm::vec3 s = ray.origin - face.a;
    const float u = glm::dot(s, p) * inverse;
    // For triangles the tolerance applies to weights, which are fractions of the edges, and not to
    // world units as for rectangles.
    if (u < -EdgeTolerance || u > 1.0f + EdgeTolerance) {
        return false;
    }
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(ray.direction, q) * inverse;
    if (v < -EdgeTolerance || u + v > 1.0f + EdgeTolerance) {
        return false;
    }
    const float t = glm::dot(e2, q) * inverse;
    if (!(t >= 0.0f && t <= maxDistance)) {
        return false;
    }
    distance = t;
    return true;
}

FaceProximity Nearest(const ColliderFace& face, const glm::vec3& segmentStart,
                      const glm::vec3& segmentEnd) {
    if (face.shape == ColliderFace::Shape::Rectangle) {
        // Compared exactly: the upright shortcut reads just one x and z. It suits the capsules of
        // CharacterController, whose ends differ in y alone.
        if (segmentStart.x == segmentEnd.x && segmentStart.z == segmentEnd.z) {
            return NearestToUprightSegment(face, segmentStart, segmentEnd);
        }
        // Any other segment: the rectangle as two triangles.
        int first = 0;
        int second = 0;
        PlaneAxes(face.axis, first, second);
        // The diagonal from a to b is shared. For a level face corner1 has b's x with a's z, and
        // corner3 has a's x with b's z.
        glm::vec3 corner1 = face.a;
        corner1[first] = face.b[first];
        glm::vec3 corner3 = face.a;
        corner3[second] = face.b[second];
        const FaceProximity one =
            NearestToTriangle(face.a, corner1, face.b, face.normal, segmentStart, segmentEnd);
        const FaceProximity other =
            NearestToTriangle(face.a, face.b, corner3, face.normal, segmentStart, segmentEnd);
        const glm::vec3 gapOne = one.segmentPoint - one.facePoint;
        const glm::vec3 gapOther = other.segmentPoint - other.facePoint;
        return glm::dot(gapOne, gapOne) <= glm::dot(gapOther, gapOther) ? one : other;
    }
    return NearestToTriangle(face.a, face.b, face.c, face.normal, segmentStart, segmentEnd);
}

// Distance from the plane plays no part: a point far in front of or behind the face still counts
// if it lands within the outline.
bool ProjectsInside(const ColliderFace& face, const glm::vec3& point) {
    if (face.shape == ColliderFace::Shape::Rectangle) {
        int first = 0;
        int second = 0;
        PlaneAxes(face.axis, first, second);
        return point[first] >= face.a[first] - EdgeTolerance &&
               point[first] <= face.b[first] + EdgeTolerance &&
               point[second] >= face.a[second] - EdgeTolerance &&
               point[second] <= face.b[second] + EdgeTolerance;
    }
    // Drops the point onto the triangle's plane first, so that the gap below measures only how far
    // it lies outside the edges.
    const glm::vec3 projected = point - face.normal * glm::dot(point - face.a, face.normal);
    const glm::vec3 nearest = NearestOnTriangle(projected, face.a, face.b, face.c);
    const glm::vec3 gap = projected - nearest;
    return glm::dot(gap, gap) < 1e-10f;
}

// The result is squared, so compare it with a squared radius. For a level unit square at y = 0
// from the origin, the point (2, 3, 0.5) clamps to (1, 0, 0.5), the gap is (1, 3, 0) and the
// result 10.
float SquaredDistance(const ColliderFace& face, const glm::vec3& point) {
    glm::vec3 nearest;
    if (face.shape == ColliderFace::Shape::Rectangle) {
        // Along the face's own axis a and b are equal, so the clamp also moves the point onto the
        // plane.
        nearest = glm::clamp(point, face.a, face.b);
    } else {
        nearest = NearestOnTriangle(point, face.a, face.b, face.c);
    }
    const glm::vec3 gap = point - nearest;
    return glm::dot(gap, gap);
}

}  // namespace FaceQueries
}  // namespace Engine
