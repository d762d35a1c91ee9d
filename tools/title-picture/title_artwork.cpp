#include "tools/title-picture/title_artwork.h"

#include <algorithm>
#include <cmath>

namespace {

struct Point {
  double x, y;
};
struct Stroke {
  Point a, b;
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kLetterTop = 58, kLetterBottom = 146;
constexpr double kStrokeRadius = 6.5;

// Distance from p to the segment a-b.
double segment_distance(Point p, Point a, Point b) {
  double vx = b.x - a.x, vy = b.y - a.y;
  double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

void add_line(std::vector<Stroke>& s, double x0, double y0, double x1, double y1) {
  s.push_back(Stroke{{x0, y0}, {x1, y1}});
}

// An arc as a chain of short segments, angles in degrees (0 = right, 90 = down).
void add_arc(std::vector<Stroke>& s, double cx, double cy, double r, double from, double to) {
  const int steps = 24;
  for (int i = 0; i < steps; ++i) {
    double a0 = (from + (to - from) * i / steps) * kPi / 180, a1 = (from + (to - from) * (i + 1) / steps) * kPi / 180;
    add_line(s, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1));
  }
}

// The letters as strokes, each letter in a box from `x` of width `w`
// between the letter top and bottom (already inset by the stroke radius).
double letter_v(std::vector<Stroke>& s, double x) {
  const double w = 42, t = kLetterTop, b = kLetterBottom;
  add_line(s, x, t, x + w / 2, b);
  add_line(s, x + w / 2, b, x + w, t);
  return w;
}

double letter_e(std::vector<Stroke>& s, double x) {
  const double w = 30, t = kLetterTop, b = kLetterBottom, m = (t + b) / 2;
  add_line(s, x, t, x, b);
  add_line(s, x, t, x + w, t);
  add_line(s, x, m, x + w - 7, m);
  add_line(s, x, b, x + w, b);
  return w;
}

double letter_l(std::vector<Stroke>& s, double x) {
  const double w = 27, t = kLetterTop, b = kLetterBottom;
  add_line(s, x, t, x, b);
  add_line(s, x, b, x + w, b);
  return w;
}

double letter_u(std::vector<Stroke>& s, double x) {
  const double w = 36, t = kLetterTop, b = kLetterBottom, r = w / 2;
  add_line(s, x, t, x, b - r);
  add_arc(s, x + r, b - r, r, 180, 0);  // the bowl, left to right through the bottom
  add_line(s, x + w, b - r, x + w, t);
  return w;
}

double letter_m(std::vector<Stroke>& s, double x) {
  const double w = 46, t = kLetterTop, b = kLetterBottom;
  add_line(s, x, b, x, t);
  add_line(s, x, t, x + w / 2, t + (b - t) * 0.58);
  add_line(s, x + w / 2, t + (b - t) * 0.58, x + w, t);
  add_line(s, x + w, t, x + w, b);
  return w;
}

struct Shape {
  std::vector<Stroke> strokes;
  double radius;
};

std::vector<Shape> title_shapes() {
  std::vector<Shape> shapes;
  double (*const letters[])(std::vector<Stroke>&, double) = {letter_v, letter_e, letter_l,
                                                             letter_l, letter_u, letter_m};
  const double gap = 2 * kStrokeRadius + 7;
  double total = -gap;
  for (auto letter : letters) {
    std::vector<Stroke> scratch;
    total += letter(scratch, 0) + gap;
  }
  double x = (kTitleWidth - total) / 2;
  for (auto letter : letters) {
    Shape shape{{}, kStrokeRadius};
    x += letter(shape.strokes, x) + gap;
    shapes.push_back(shape);
  }
  // Two thin rules above and below the lettering.
  for (double y : {kLetterTop - 22, kLetterBottom + 22}) {
    Shape rule{{}, 2.2};
    add_line(rule.strokes, 24, y, kTitleWidth - 24, y);
    shapes.push_back(rule);
  }
  return shapes;
}

// The colour field: a sweep along the diagonal, so that bands cross the
// title from corner to corner, bent across each stroke by its bevel (0 on
// the stroke's middle, 1 on its edge), which makes the strokes look round.
int colour_at(double x, double y, double bevel) {
  double t = 1.1 * x + 0.6 * y + 40.0 * bevel * bevel;
  int k = static_cast<int>(std::floor(t)) % 192;
  if (k < 0) k += 192;
  return 1 + k;
}

}  // namespace

std::vector<uint8_t> render_title_artwork() {
  std::vector<uint8_t> pixels(kTitleWidth * kTitleHeight, 0);
  std::vector<Shape> shapes = title_shapes();
  for (int y = 0; y < kTitleHeight; ++y)
    for (int x = 0; x < kTitleWidth; ++x) {
      Point p{x + 0.5, y + 0.5};
      for (const Shape& shape : shapes) {
        double d = 1e9;
        for (const Stroke& s : shape.strokes) d = std::min(d, segment_distance(p, s.a, s.b));
        if (d <= shape.radius) {
          pixels[y * kTitleWidth + x] = static_cast<uint8_t>(colour_at(x, y, d / shape.radius));
          break;
        }
      }
    }
  return pixels;
}
