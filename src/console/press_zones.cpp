/*
 * Links screen cells to keys. Zones are built here, declared on the console while a scope lives,
 * and looked up by cell at press and release. The zone found points into the declared list, so
 * push its keys before another declaration replaces that list.
 */
#include "console/press_zones.hpp"

namespace mk {

const PressZone* zoneAt(const PressZones& zones, int row, int column) {
    for (const PressZone& zone : zones.zones)
        if (zone.contains(row, column)) return &zone;
    return nullptr;
}

PressZone textZone(int row, int column, std::string_view cp437Text, std::vector<Key> keys,
                   std::string label) {
    PressZone zone;
    zone.row = row;
    zone.column = column;
    // Code page 437 has one byte per cell, so 5 bytes at column 10 cover columns 10 to 14.
    zone.width = static_cast<int>(cp437Text.size());
    zone.keys = std::move(keys);
    zone.label = std::move(label);
    return zone;
}

PressZone softKey(std::vector<Key> keys, std::string label) {
    PressZone zone;
    zone.width = 0;
    zone.keys = std::move(keys);
    zone.label = std::move(label);
    return zone;
}

bool pushPress(TypeAhead& buffer, const PressZone& zone) {
    if (zone.keys.empty() || buffer.size() + zone.keys.size() > TypeAhead::kCapacity) return false;
    for (const Key& key : zone.keys) buffer.push(key);
    return true;
}

void ClickTracker::press(const Console& console, int row, int column) {
    zone_ = zoneAt(console.pressZones(), row, column);
    pressed_ = zone_ != nullptr;
    generation_ = console.pressZonesGeneration();
}

const PressZone* ClickTracker::release(const Console& console, int row, int column) {
    if (!pressed_) return nullptr;
    pressed_ = false;
    // Tested before the pointers are compared, since a new declaration can leave `zone_` dangling
    // or put another zone at its address.
    if (console.pressZonesGeneration() != generation_) return nullptr;
    const PressZone* zone = zoneAt(console.pressZones(), row, column);
    return zone == zone_ ? zone : nullptr;
}

PressZoneScope::PressZoneScope(Console& console, PressZones zones)
    : console_(console), saved_(console.pressZones()) {
    console_.declarePressZones(std::move(zones));
}

// Nested scopes must end in reverse order, or an older declaration replaces a newer one.
PressZoneScope::~PressZoneScope() { console_.declarePressZones(std::move(saved_)); }

void PressZoneScope::update(PressZones zones) { console_.declarePressZones(std::move(zones)); }

}  // namespace mk
