// Rectangle type of the platform base library.
#pragma once

namespace QEL_BaseHelper {

// A rectangle given by its left, top, right and bottom edges.
struct chRect {
    chRect() : left(0), top(0), right(0), bottom(0) {}
    chRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const chRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }

    int left;
    int top;
    int right;
    int bottom;
};

}  // namespace QEL_BaseHelper
