#include "preview/ViewMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vondrel {
namespace {

double clampScale(double scale)
{
    if (!(scale >= ViewMapping::kMinScale)) // NaN too
        return ViewMapping::kMinScale;
    return std::min(scale, ViewMapping::kMaxScale);
}

} // namespace

void ViewMapping::setViewport(double width, double height)
{
    m_width = std::max(1.0, width);
    m_height = std::max(1.0, height);
}

void ViewMapping::fit(const WorldRect& extent, double margin)
{
    m_centre = {extent.minX / 2 + extent.maxX / 2, extent.minY / 2 + extent.maxY / 2};
    const double spanX = extent.maxX - extent.minX;
    const double spanY = extent.maxY - extent.minY;
    const double room = std::max(1.0, std::min(m_width, m_height) - 2 * margin);
    const double roomX = std::max(1.0, m_width - 2 * margin);
    const double roomY = std::max(1.0, m_height - 2 * margin);
    double scale;
    if (spanX > 0 && spanY > 0)
        scale = std::min(roomX / spanX, roomY / spanY);
    else if (spanX > 0)
        scale = roomX / spanX;
    else if (spanY > 0)
        scale = roomY / spanY;
    else
        scale = room / std::max({1.0, std::abs(m_centre.x), std::abs(m_centre.y)});
    m_scale = clampScale(scale);
}

void ViewMapping::zoomAt(ScreenPoint screen, double factor)
{
    const WorldPoint held = toWorld(screen);
    m_scale = clampScale(m_scale * factor);
    m_centre = {held.x - (screen.x - m_width / 2) / m_scale,
                held.y + (screen.y - m_height / 2) / m_scale};
}

void ViewMapping::pan(double dx, double dy)
{
    m_centre.x -= dx / m_scale;
    m_centre.y += dy / m_scale;
}

WorldRect ViewMapping::visible() const
{
    const WorldPoint topLeft = toWorld({0, 0});
    const WorldPoint bottomRight = toWorld({m_width, m_height});
    return {topLeft.x, bottomRight.x, bottomRight.y, topLeft.y};
}

double roundStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double mantissa : {1.0, 2.0, 5.0, 10.0}) {
        // The power of ten is itself rounded; a rough step that equals a round one keeps it.
        const double step = mantissa * power;
        if (step >= rough * (1 - 1e-12))
            return step;
    }
    return 10 * power;
}

double roundToPixel(double value, double scale)
{
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(value) || std::fabs(value) > 1e15)
        return value;
    const int power = static_cast<int>(std::floor(std::log10(1 / scale)));
    if (power < -15 || power > 15)
        return value;
    // Dividing by an exact power of ten, not multiplying by an inexact one, gives the double
    // nearest the decimal: 12345 / 100 is 123.45 as that text reads.
    if (power < 0) {
        const double factor = std::pow(10.0, -power);
        return std::round(value * factor) / factor;
    }
    const double step = std::pow(10.0, power);
    return std::round(value / step) * step;
}

std::vector<double> ticksBetween(double low, double high, double step, int maxCount)
{
    std::vector<double> ticks;
    if (!(step > 0) || !(high >= low))
        return ticks;
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    // Beyond 2^52 neighbouring multiples are no longer told apart: the step is below the
    // doubles' resolution at that magnitude.
    constexpr double kExact = 4503599627370496.0;
    if (!(last - first + 1 <= maxCount) || std::abs(first) >= kExact || std::abs(last) >= kExact)
        return ticks;
    // The tick is the multiple itself, not a sum of steps, so no error builds up along the axis.
    for (double k = first; k <= last; ++k) {
        const double value = k * step;
        ticks.push_back(value == 0 ? 0.0 : value);
    }
    return ticks;
}

std::string tickLabel(double value, double step)
{
    if (value == 0)
        return "0";
    char text[64];
    const int stepPower = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    if (std::abs(value) < 1e8 && stepPower >= -4) {
        const int decimals = std::max(0, -stepPower);
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }
    // Exponent form: as many significant digits as reach down to the step's place.
    const int valuePower = static_cast<int>(std::floor(std::log10(std::abs(value))));
    const int digits = std::clamp(valuePower - stepPower + 1, 1, 17);
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    std::string mantissa(text, std::string(text).find('e'));
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    const int power = std::atoi(std::string(text).substr(std::string(text).find('e') + 1).c_str());
    return mantissa + "E" + std::to_string(power);
}

ScreenPoint angleMark(double angleDegrees, double length)
{
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    // Reduced first, so that a large angle keeps its direction's precision.
    const double radians = std::fmod(angleDegrees, 360.0) * kRadiansPerDegree;
    return {std::cos(radians) * length, -std::sin(radians) * length};
}

} // namespace vondrel
