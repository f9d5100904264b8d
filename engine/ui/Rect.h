#pragma once
// A rectangle by corner and size. The debug GUI measures it in GUI pixels from the top-left.
namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    // Half-open, so two rectangles that share an edge never both contain a point on it.
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
