#!/usr/bin/env bash
# What a software centre gets of the installed files: `appstreamcli compose`
# keeps the Dutch description, whole (as many paragraphs as the English
# one), beside the English; and the release in the metainfo is dated as the
# release in the changelog. Skipped (77) without AppStream's compose tool
# (package appstream-compose). $1: the build directory.
set -euo pipefail
command -v appstreamcli > /dev/null || { echo "SKIP: no appstreamcli"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt")

# The release's date: the changelog's newest entry.
released=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p' "$src/share/debian/changelog" | head -n 1)
released=$(date -u -d "$released" +%Y-%m-%d)
grep -q "<release version=\"1.0\" date=\"$released\"/>" "$src/share/metainfo/nl.molvelder.molvelderskampioentje.metainfo.xml" ||
    fail "the metainfo's release is not dated $released, as share/debian/changelog"
if [[ -f $src/debian/changelog ]]; then
    packaged=$(date -u -d "$(dpkg-parsechangelog -l "$src/debian/changelog" -S Date 2> /dev/null || echo 1970-01-01)" +%Y-%m-%d)
    [[ $packaged == "$released" ]] || fail "debian/changelog's release ($packaged) is not the upstream one ($released)"
fi
echo "ok: released $released"

appstreamcli compose --help > "$tmp/help" 2>&1 || { echo "SKIP: appstreamcli compose is missing: $(head -n 1 "$tmp/help")"; exit 77; }
cmake --install "$1" --prefix "$tmp/root/usr" > /dev/null
(cd "$tmp" && appstreamcli compose --no-net --result-root="$tmp/out" --origin=molvelderskampioentje "$tmp/root") \
    > "$tmp/compose.log" 2>&1 || { cat "$tmp/compose.log"; fail "appstreamcli compose failed"; }
catalog=$tmp/out/usr/share/swcatalog/xml/molvelderskampioentje.xml.gz
[[ -f $catalog ]] || { cat "$tmp/compose.log"; fail "compose wrote no catalogue"; }
zcat "$catalog" > "$tmp/catalog.xml"
english=$(sed -n '/<description>/,/<\/description>/p' "$tmp/catalog.xml" | grep -c '<p>' || true)
dutch=$(sed -n '/<description xml:lang="nl">/,/<\/description>/p' "$tmp/catalog.xml" | grep -c '<p>' || true)
((english > 0)) || fail "the catalogue has no English description"
((dutch == english)) || fail "the catalogue's Dutch description has $dutch paragraphs, the English one $english"
grep -q 'Boter, kaas en eieren' "$tmp/catalog.xml" || fail "the Dutch text is not in the catalogue"
echo "ok: the catalogue has the description in English and Dutch, $english paragraphs each"
