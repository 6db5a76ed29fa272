#!/usr/bin/env bash
# scripts/contrast --check on small pictures made here: white letters on a pale sky fail, the same letters
# with a dark outline pass, a dimmed text behind a panel is not held to it, and an image over a scene item
# is named.
set -euo pipefail
contrast="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"
letters=(-font DejaVu-Sans -pointsize 64 -gravity center)
convert -size 600x200 xc:'#8fd3ff' "${letters[@]}" -fill white -annotate +0+0 'Level 1' bare.png
convert -size 600x200 xc:'#8fd3ff' "${letters[@]}" -fill '#12141f' -stroke '#12141f' -strokewidth 10 \
  -annotate +0+0 'Level 1' -stroke none -fill white -annotate +0+0 'Level 1' outlined.png
convert -size 600x200 xc:'#8fd3ff' -fill '#e04040' -draw 'rectangle 40,40 140,160' \
  -fill '#20304a' -draw 'rectangle 100,60 240,180' scene.png
text() { # file outline covered
  echo "{\"kind\":\"screenshot\",\"file\":\"$1\",\"texts\":[{\"path\":\"Canvas/Level\",\"text\":\"Level 1\",\"box\":[50,40,500,120],\"color\":[1,1,1,1],\"outline\":$2,\"outlineColor\":[0.07,0.08,0.13,1],\"covered\":$3}],\"images\":[],\"sprites\":[]}"
}
text bare.png 0 false >bare.jsonl
text outlined.png 5 false >outlined.jsonl
text bare.png 0 true >covered.jsonl
echo '{"kind":"screenshot","file":"scene.png","texts":[],"items":["Crate"],"images":[{"path":"Canvas/Button","box":[100,60,140,120]}],"sprites":[{"path":"GameScene/SceneRoot/Crate/Body","box":[40,40,100,120]}]}' >scene.jsonl

if out="$("$contrast" --check bare.jsonl 2>&1)"; then echo "white on the sky passed:"; echo "$out"; exit 1; fi
grep -q '"Level 1" (Canvas/Level): contrast 1\.[0-9]*:1 against what surrounds it' <<<"$out" || { echo "$out"; exit 1; }
"$contrast" --check outlined.jsonl covered.jsonl >out.txt || { cat out.txt; exit 1; }
grep -q "not measured: behind a panel" out.txt || { cat out.txt; exit 1; }
if out="$("$contrast" --check scene.jsonl 2>&1)"; then echo "a button over the crate passed:"; echo "$out"; exit 1; fi
grep -q "Canvas/Button lies over 33 % of the Crate" <<<"$out" || { echo "$out"; exit 1; }

# Texts and buttons in use keep apart: two texts over each other, a text over a button that does not hold it
# and a toast over a button are named; under an opaque panel drawn later they are not in use; under a dimming
# mask they still are.
t() { # path box order
  echo "{\"path\":\"$1\",\"text\":\"Level 1\",\"box\":$2,\"color\":[1,1,1,1],\"outline\":5,\"outlineColor\":[0.07,0.08,0.13,1],\"covered\":false,\"order\":$3}"
}
img() { # path box alpha button order
  echo "{\"path\":\"$1\",\"box\":$2,\"alpha\":$3,\"button\":$4,\"order\":$5}"
}
screen() { # file texts images
  echo "{\"kind\":\"screenshot\",\"file\":\"$1\",\"texts\":[$2],\"images\":[$3],\"sprites\":[]}"
}
texts="$(t Canvas/Level '[50,40,500,120]' 0),$(t Canvas/Other '[300,50,250,100]' 1)"
button="$(img Canvas/Go '[520,20,60,60]' 1 true 2),$(img Canvas/Toast '[500,0,100,40]' 0.96 false 3)"
screen outlined.png "$texts" "$button" >clash.jsonl
screen outlined.png "$texts" "$button,$(img Canvas/Mask '[0,0,600,200]' 0.5 false 4)" >masked.jsonl
screen outlined.png "$texts" "$button,$(img Canvas/Panel '[0,0,600,200]' 1 false 4)" >panel.jsonl
for case in clash masked; do
  if out="$("$contrast" --check $case.jsonl 2>&1)"; then echo "$case passed:"; echo "$out"; exit 1; fi
  for want in '"Level 1" (Canvas/Level) and "Level 1" (Canvas/Other) run into each other' \
    '"Level 1" (Canvas/Level) runs into the button Canvas/Go' 'the toast lies over the button Canvas/Go'; do
    grep -qF "$want" <<<"$out" || { echo "$case: no \"$want\" in:"; echo "$out"; exit 1; }
  done
done
"$contrast" --check panel.jsonl >out.txt 2>&1 || { echo "under a panel:"; cat out.txt; exit 1; }
