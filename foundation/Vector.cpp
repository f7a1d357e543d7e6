// Floating-point vectors: the out-of-line parts (segment test, VectorN storage, printing).
#include "foundation/Vector.h"

#include "foundation/Memory.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <ostream>

bool SegmentsCross2D(SegmentPair& pair) {
    // Cramer's rule for a0 + s (a1 - a0) = b0 + t (b1 - b0): s = ns / den, t = nt / den.
    const Vector2 d1{pair.a1.x - pair.a0.x, pair.a1.y - pair.a0.y};
    // Taken as b0 - b1, the reverse of segment b, so that both unknowns stand on one side: s * d1
    // + t * e = r.
    const Vector2 e{pair.b0.x - pair.b1.x, pair.b0.y - pair.b1.y};
    const Vector2 r{pair.b0.x - pair.a0.x, pair.b0.y - pair.a0.y};
    // For a from (0,0) to (2,0) and b from (1,-1) to (1,1), den is -4 and ns and nt are both -2,
    // so s = t = 0.5 and the segments cross.
    pair.den = CrossProduct2(d1, e);
    pair.ns = CrossProduct2(r, e);
    pair.nt = CrossProduct2(d1, r);
    const float den = pair.den;
    if (den == 0) return false;
    // 0 <= s <= 1 and 0 <= t <= 1 without dividing.
    auto withinUnit = [den](float numerator) {
        // A zero numerator means the crossing lies at a0 or b0; it has no sign to compare, so it
        // is let through for either sign of den.
        const bool sameSign = numerator == 0 || (numerator > 0) == (den > 0);
        return sameSign && std::fabs(numerator) <= std::fabs(den);
    };
    return withinUnit(pair.ns) && withinUnit(pair.nt);
}

// VectorN

VectorN::VectorN(int16_t n) : fElements(fInline), fCount(n < 0 ? 0 : n) {
    // Up to three elements stay in fInline, which fElements already points to; the destructor
    // repeats this test.
    if (fCount > 3) {
        fElements = static_cast<float*>(NewZeroedBlock(static_cast<size_t>(fCount), sizeof(float)));
        if (!fElements) {
            // The allocator answers null only when no failure frame could take its -108.
            std::fputs("VectorN: out of memory with no failure frame installed\n", stderr);
            std::abort();
        }
    }
}

// Delegating gives the copy zeroed storage of its own and an equal count, as Assign requires; a
// copied pointer would be freed twice or point into the other object.
VectorN::VectorN(const VectorN& other) : VectorN(other.fCount) {
    Assign(other);
}

// With three elements or fewer, fElements points into the object itself and must not reach
// FreeBlock.
VectorN::~VectorN() {
    if (fCount > 3) FreeBlock(fElements);
}

float* VectorN::At(int i) {
    assert(i >= 0 && i < fCount && "VectorN index out of range");
    return fElements + i;
}

const float* VectorN::At(int i) const {
    assert(i >= 0 && i < fCount && "VectorN index out of range");
    return fElements + i;
}

void VectorN::Assign(const VectorN& other) {
    assert(other.fCount == fCount && "VectorN::Assign between vectors of different counts");
    // Where asserts are compiled out, the smaller count keeps the loop inside both vectors.
    const int count = other.fCount < fCount ? other.fCount : fCount;
    for (int i = 0; i < count; ++i) fElements[i] = other.fElements[i];
}

VectorN SubtractVectorN(const VectorN& a, const VectorN& b) {
    assert(b.Count() >= a.Count() && "SubtractVectorN with a shorter subtrahend");
    VectorN result(a.Count());
    // Elements that b lacks count as 0 when the assert is compiled out.
    for (int i = 0; i < a.Count(); ++i) *result.At(i) = *a.At(i) - (i < b.Count() ? *b.At(i) : 0.0f);
    return result;
}

float DotProductN(const VectorN& a, const VectorN& b) {
    assert(b.Count() >= a.Count() && "DotProductN with a shorter second vector");
    const int count = a.Count() < b.Count() ? a.Count() : b.Count();
    float sum = 0;
    for (int i = 0; i < count; ++i) sum += *a.At(i) * *b.At(i);
    return sum;
}

// Printing

std::ostream& operator<<(std::ostream& out, Vector2 v) {
    // Nine significant digits tell any two different 32-bit floats apart; the caller's precision
    // is put back afterwards.
    const auto precision = out.precision(9);
    out << '(' << v.x << ", " << v.y << ')';
    out.precision(precision);
    return out;
}

std::ostream& operator<<(std::ostream& out, Vector3 v) {
    const auto precision = out.precision(9);
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    out.precision(precision);
    return out;
}

std::ostream& operator<<(std::ostream& out, const VectorN& v) {
    const auto precision = out.precision(9);
    out << '[';
    // The separator goes before each element but the first, so an empty vector prints as "[]".
    for (int i = 0; i < v.Count(); ++i) out << (i ? ", " : "") << *v.At(i);
    out << ']';
    out.precision(precision);
    return out;
}
