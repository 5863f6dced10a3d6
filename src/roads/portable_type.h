/*
 * Lists the kinds of item and job in one enum and gives each its text name through the platform's
 * EnumNames template.
 */
#pragma once
// The kind of a carried item, and of the job a car comes in for.

#include <utility>

#include "platform/core/fields.h"

// The values are written out, so a kind inserted between others does not shift their numbers.
enum class PortableType {
    wheel = 0,
    oil = 1,
    paintRed = 2,
    paintBlue = 3,
    paintGreen = 4,
    paintPink = 5,
    wash = 6,
    mallet = 7,
    turbine = 8,
    azote = 9,
    disk = 10,
    spoiler = 11,
    none = 12,
};

template <>
struct ww::EnumNames<PortableType> {
    // The pairs are kept by hand: a new enumerator needs its own entry here.
    static constexpr std::pair<PortableType, const char*> entries[] = {
        {PortableType::wheel, "wheel"},
        {PortableType::oil, "oil"},
        {PortableType::paintRed, "paintRed"},
        {PortableType::paintBlue, "paintBlue"},
        {PortableType::paintGreen, "paintGreen"},
        {PortableType::paintPink, "paintPink"},
        {PortableType::wash, "wash"},
        {PortableType::mallet, "mallet"},
        {PortableType::turbine, "turbine"},
        {PortableType::azote, "azote"},
        {PortableType::disk, "disk"},
        {PortableType::spoiler, "spoiler"},
        {PortableType::none, "none"},
    };
};
