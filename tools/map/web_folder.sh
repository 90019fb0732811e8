#!/usr/bin/env bash
# Puts the map page and what it loads into FOLDER: web_folder.sh FOLDER
# geodemo.html, leaflet/ (Debian's libjs-leaflet) and geodemo_basemap.js (country outlines from
# the Natural Earth data Debian ships with python3-geopandas). Everything is local: the page
# never loads anything from outside the folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
folder=$1
shapes=/usr/lib/python3/dist-packages/geopandas/datasets/naturalearth_lowres/naturalearth_lowres
mkdir -p "$folder/leaflet/images"
cp -f "$here/modules/management/web/geodemo.html" "$folder/geodemo.html"
cp -f /usr/share/javascript/leaflet/leaflet.js /usr/share/javascript/leaflet/leaflet.css "$folder/leaflet/"
cp -f /usr/share/javascript/leaflet/images/*.png "$folder/leaflet/images/"
if [ ! -s "$folder/geodemo_basemap.js" ] || [ "$shapes.shp" -nt "$folder/geodemo_basemap.js" ] \
   || [ "$here/tools/map/basemap.py" -nt "$folder/geodemo_basemap.js" ]; then
  /usr/bin/python3 "$here/tools/map/basemap.py" "$shapes" "$folder/geodemo_basemap.js"
fi
