#include "markup/render.h"

#include <agg_array.h>
#include <agg_ellipse.h>
#include <agg_math_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgb.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "image/colours.h"

namespace capzelt::markup {
namespace {

// Blue, green, red and a fourth byte that AGG leaves alone, as in our 32-bit pictures.
using PixelFormat = agg::pixfmt_bgrx32;
using Renderer = agg::renderer_base<PixelFormat>;

struct Vec {
  double x, y;
};

// The shapes are outlines filled with the non-zero rule: where parts of one shape overlap (a
// stroke crossing itself, a shaft inside its head) they are covered once, as long as every part
// turns the same way and every hole the other.
void AddPolygon(agg::path_storage& path, const Vec* corners, size_t n, bool hole = false) {
  double twiceArea = 0;
  for (size_t i = 0; i < n; ++i)
    twiceArea += corners[i].x * corners[(i + 1) % n].y - corners[(i + 1) % n].x * corners[i].y;
  if (twiceArea == 0) return;
  const bool reverse = (twiceArea < 0) != hole;  // agg::ellipse turns the positive way
  for (size_t i = 0; i < n; ++i) {
    const Vec& c = corners[reverse ? n - 1 - i : i];
    i == 0 ? path.move_to(c.x, c.y) : path.line_to(c.x, c.y);
  }
  path.close_polygon();
}

void AddPolygon(agg::path_storage& path, std::initializer_list<Vec> corners, bool hole = false) {
  AddPolygon(path, corners.begin(), corners.size(), hole);
}

void AddEllipse(agg::path_storage& path, Vec centre, double rx, double ry, bool hole = false) {
  agg::ellipse e(centre.x, centre.y, rx, ry, 0, hole);
  path.concat_path(e);
}

void AddRectangle(agg::path_storage& path, double l, double t, double r, double b, bool hole) {
  AddPolygon(path, {{l, t}, {r, t}, {r, b}, {l, b}}, hole);
}

// A stroke along `points` with round joins and ends as one outline, made by AGG's stroke
// arithmetic: pieces laid over each other would make the anti-aliased edge pixels where they
// meet darker than the rest of the edge.
void AddStroke(agg::path_storage& path, const std::vector<Vec>& points, double width) {
  std::vector<agg::vertex_dist> v;
  for (const Vec& p : points) {
    agg::vertex_dist next(p.x, p.y);
    if (v.empty() || v.back()(next)) v.push_back(next);  // sets the distance to the next one
  }
  if (v.size() < 2) {
    if (!v.empty()) AddEllipse(path, points.front(), width / 2, width / 2);
    return;
  }
  agg::math_stroke<agg::pod_bvector<agg::point_d>> stroke;
  stroke.width(width);
  stroke.line_cap(agg::round_cap);
  stroke.line_join(agg::round_join);
  agg::pod_bvector<agg::point_d> out;
  std::vector<Vec> outline;
  auto emit = [&] {
    for (unsigned i = 0; i < out.size(); ++i) outline.push_back({out[i].x, out[i].y});
  };
  // Along one side from the first end to the last, then back along the other.
  const size_t n = v.size();
  stroke.calc_cap(out, v[0], v[1], v[0].dist), emit();
  for (size_t i = 1; i + 1 < n; ++i)
    stroke.calc_join(out, v[i - 1], v[i], v[i + 1], v[i - 1].dist, v[i].dist), emit();
  stroke.calc_cap(out, v[n - 1], v[n - 2], v[n - 2].dist), emit();
  for (size_t i = n - 2; i >= 1; --i)
    stroke.calc_join(out, v[i + 1], v[i], v[i - 1], v[i].dist, v[i - 1].dist), emit();
  AddPolygon(path, outline.data(), outline.size());
}

int StrokeWidth(const Shape& shape) {
  const int width = std::max(1, shape.width);
  return shape.tool == Tool::Marker ? width * kMarkerWidthFactor : width;
}

// The outline of every shape but text, step number and cover, in the coordinates of a picture
// whose pixel (0, 0) lies at the point `origin`.
agg::path_storage Outline(const Shape& shape, Point origin) {
  agg::path_storage path;
  const std::vector<Point>& points = shape.points;
  if (points.empty()) return path;
  const int width = StrokeWidth(shape);
  const double half = width / 2.0, centre = width % 2 ? 0.5 : 0.0;
  auto at = [&](const Point& p) {
    return Vec{double(p.x - origin.x) + centre, double(p.y - origin.y) + centre};
  };
  const Vec a = at(points.front()), b = at(points.back());
  switch (shape.tool) {
    case Tool::Rectangle: {
      const double l = std::min(a.x, b.x), r = std::max(a.x, b.x);
      const double t = std::min(a.y, b.y), btm = std::max(a.y, b.y);
      AddRectangle(path, l - half, t - half, r + half, btm + half, false);
      if (r - l > width && btm - t > width)
        AddRectangle(path, l + half, t + half, r - half, btm - half, true);
      break;
    }
    case Tool::Ellipse: {
      const Vec mid = {(a.x + b.x) / 2, (a.y + b.y) / 2};
      const double rx = std::abs(b.x - a.x) / 2, ry = std::abs(b.y - a.y) / 2;
      AddEllipse(path, mid, rx + half, ry + half);
      if (rx > half && ry > half) AddEllipse(path, mid, rx - half, ry - half, true);
      break;
    }
    case Tool::Arrow: {
      const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
      if (length < 1) break;
      const double head = std::min(length, 4.0 * width + 6), spread = head * 0.45;
      const double ux = dx / length, uy = dy / length;
      const Vec base = {b.x - ux * head, b.y - uy * head};
      AddPolygon(path, {b, {base.x - uy * spread, base.y + ux * spread},
                        {base.x + uy * spread, base.y - ux * spread}});
      // The shaft ends halfway into the head, where the head is still wider than the shaft.
      AddStroke(path, {a, {b.x - ux * head / 2, b.y - uy * head / 2}}, width);
      break;
    }
    case Tool::Pen:
    case Tool::Marker: {
      std::vector<Vec> line;
      for (const Point& p : points) line.push_back(at(p));
      AddStroke(path, line, width);
      break;
    }
    case Tool::Step:
      AddEllipse(path, {a.x - centre + 0.5, a.y - centre + 0.5}, StepRadius(shape.width),
                 StepRadius(shape.width));
      break;
    default:
      break;
  }
  return path;
}

// Where the step's number goes: its lettering centred on the circle's centre pixel.
Point NumberCorner(const Shape& shape, const Bitmap& lettering) {
  const Point c = shape.points.front();
  return {c.x - (lettering.width - 1) / 2, c.y - (lettering.height - 1) / 2};
}

agg::rgba8 Colour(uint32_t rgb, unsigned alpha = 255) {
  return agg::rgba8((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

// White on dark colours, black on light ones (yellow, white).
agg::rgba8 NumberColour(uint32_t rgb) {
  return IsLight(rgb) ? agg::rgba8(0, 0, 0, 255) : agg::rgba8(255, 255, 255, 255);
}

}  // namespace

int StepRadius(int width) { return 3 * std::max(1, width) + 6; }

int LetteringHeight(const Shape& shape) {
  if (shape.fontHeight > 0) return shape.fontHeight;
  const int width = std::max(1, shape.width);
  return shape.tool == Tool::Step ? StepRadius(width) * 6 / 5 : 4 * width + 8;
}

struct ShapeRenderer::Canvas {
  Point origin;
  agg::rendering_buffer buffer;
  PixelFormat pixels;
  Renderer renderer;
  agg::rasterizer_scanline_aa<> rasterizer;
  agg::scanline_u8 scanline;

  Canvas(Bitmap& picture, Point at)
      : origin(at),
        buffer(picture.pixels.data(), unsigned(picture.width), unsigned(picture.height),
               int(picture.Stride())),
        pixels(buffer),
        renderer(pixels) {}

  void Fill(agg::path_storage outline, const agg::rgba8& colour) {
    rasterizer.reset();
    rasterizer.add_path(outline);
    agg::render_scanlines_aa_solid(rasterizer, scanline, renderer, colour);
  }

  // Lettering coverage whose pixel (0, 0) lies at the point `at`.
  void Blend(const Bitmap& coverage, Point at, const agg::rgba8& colour) {
    for (int y = 0; y < coverage.height; ++y)
      renderer.blend_solid_hspan(at.x - origin.x, at.y - origin.y + y, coverage.width, colour,
                                 coverage.Row(y));
  }
};

void ShapeRenderer::Draw(Bitmap& picture, Point origin, const Rect& clip,
                         const std::vector<Shape>& shapes) {
  if (picture.bitsPerPixel != 32 || picture.Empty()) return;
  Canvas canvas(picture, origin);
  const Rect area = clip.Offset(-origin.x, -origin.y).Intersect({0, 0, picture.width, picture.height});
  if (area.Empty()) return;
  canvas.renderer.clip_box(area.left, area.top, area.right - 1, area.bottom - 1);
  for (const Shape& shape : shapes)
    if (!ShapeBounds(shape).Intersect(clip).Empty()) DrawOn(canvas, shape);
}

void ShapeRenderer::Draw(Bitmap& picture, Point origin, const Rect& clip, const Shape& shape) {
  Draw(picture, origin, clip, std::vector<Shape>{shape});
}

void ShapeRenderer::DrawOn(Canvas& canvas, const Shape& shape) {
  if (shape.points.empty()) return;
  const Point p = shape.points.front();
  switch (shape.tool) {
    case Tool::Cover: {
      const Point q = shape.points.back();
      canvas.renderer.copy_bar(p.x - canvas.origin.x, p.y - canvas.origin.y,
                               q.x - canvas.origin.x, q.y - canvas.origin.y,
                               Colour(shape.colour));
      break;
    }
    case Tool::Text:
      canvas.Blend(Lettering(shape.text, LetteringHeight(shape)), p, Colour(shape.colour));
      break;
    case Tool::Step: {
      canvas.Fill(Outline(shape, canvas.origin), Colour(shape.colour));
      const Bitmap& number = Lettering(std::to_string(shape.number), LetteringHeight(shape));
      canvas.Blend(number, NumberCorner(shape, number), NumberColour(shape.colour));
      break;
    }
    case Tool::Marker:
      canvas.Fill(Outline(shape, canvas.origin), Colour(shape.colour, kMarkerAlpha));
      break;
    default:
      canvas.Fill(Outline(shape, canvas.origin), Colour(shape.colour));
      break;
  }
}

Rect ShapeRenderer::ShapeBounds(const Shape& shape) {
  if (shape.points.empty()) return {};
  const Point p = shape.points.front();
  switch (shape.tool) {
    case Tool::Cover: {
      const Point q = shape.points.back();
      return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1,
              std::max(p.y, q.y) + 1};
    }
    case Tool::Text: {
      const Bitmap& text = Lettering(shape.text, LetteringHeight(shape));
      return text.Empty() ? Rect{} : Rect{p.x, p.y, p.x + text.width, p.y + text.height};
    }
    default:
      break;
  }
  agg::path_storage outline = Outline(shape, {0, 0});
  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l, x, y;
  outline.rewind(0);
  for (unsigned cmd; !agg::is_stop(cmd = outline.vertex(&x, &y));) {
    if (!agg::is_vertex(cmd)) continue;
    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  }
  Rect bounds;
  // A pixel changes when the outline meets its square; one more for the rounding of AGG's
  // fixed-point coordinates.
  if (l <= r) bounds = {int(std::floor(l)) - 1, int(std::floor(t)) - 1, int(std::ceil(r)) + 1,
                        int(std::ceil(b)) + 1};
  if (shape.tool == Tool::Step) {
    const Bitmap& number = Lettering(std::to_string(shape.number), LetteringHeight(shape));
    const Point at = NumberCorner(shape, number);
    if (!number.Empty())
      bounds = bounds.Union(Rect::At(at, {number.width, number.height}));
  }
  return bounds;
}

const Bitmap& ShapeRenderer::Lettering(const std::string& utf8, int height) {
  auto key = std::make_pair(utf8, height);
  auto found = lettering_.find(key);
  if (found != lettering_.end()) return found->second;
  // Texts typed one letter at a time leave a trail of earlier versions behind.
  if (lettering_.size() >= 64) lettering_.clear();
  return lettering_.emplace(std::move(key), text_.Coverage(utf8, height)).first->second;
}

}  // namespace capzelt::markup
