#!/usr/bin/env bash
# The compiler launcher that keeps the layers pointing one way. It runs the compile it is handed,
# then reads the dependency file the compiler wrote: every header the compiler really opened,
# however the include was spelled (a macro, a relative path, a header of a header). When a source
# file of one layer reached a layer above it, the object is removed and the build fails, naming
# the file, the header and the rule.
#   layer_check.sh <source root> <compiler or launcher> <arguments...>
set -u
root=$1
shift
"$@" || exit $?

depfile= source= object= previous=
for argument in "$@"; do
  case $previous in
    -MF) depfile=$argument ;;
    -c) source=$argument ;;
    -o) object=$argument ;;
  esac
  previous=$argument
done
[[ -n $depfile && -n $source && -f $depfile ]] || exit 0

# Sets layer to the folder of the project a path lies in, as the rules name it ("" outside the
# layers). No subshell: it runs for every header of every compile.
layer_of() {
  case $1 in
    app/*/*) layer=${1#app/} layer="app/${layer%%/*}" ;;
    platform/qt/*) layer=platform/qt ;;
    platform/*) layer=platform ;;
    model/* | document/* | view/* | resources/* | texturelib/*) layer=${1%%/*} ;;
    *) layer= ;;
  esac
}

# What a layer may not read, and the rule that says why.
forbidden_for() {
  case $1 in
    resources | texturelib)
      echo "platform platform/qt model document view app"
      echo "$1/ stands below every layer and includes none of them" ;;
    platform)
      echo "platform/qt model document view app"
      echo "platform/ includes nothing above it, and only platform/qt/ includes Qt's side of it" ;;
    platform/qt)
      echo "model document view app"
      echo "platform/qt/ includes nothing of model/, document/, view/ or app/" ;;
    model)
      echo "platform/qt document view app"
      echo "model/ includes only model/, platform/ (not platform/qt/), resources/ and texturelib/" ;;
    document)
      echo "platform/qt view app"
      echo "document/ includes nothing of view/, app/ or platform/qt/" ;;
    view)
      echo "app"
      echo "view/ includes nothing of app/" ;;
    app/shared)
      echo "app/startup app/frame app/commands app/panels app/dialogs app/help app/sibling"
      echo "app/shared/ includes no other folder of app/" ;;
    app/commands | app/dialogs | app/panels | app/help | app/sibling)
      echo "app/frame app/startup"
      echo "$1/ includes nothing of app/frame/ or app/startup/; it reaches the frame through its host interfaces" ;;
    *) ;;
  esac
}

source_path=$(realpath -m --relative-to="$root" "$source")
layer_of "$source_path"
source_layer=$layer
[[ -n $source_layer ]] || exit 0
{
  read -r -a forbidden
  read -r rule
} < <(forbidden_for "$source_layer")
[[ ${#forbidden[@]} -gt 0 ]] || exit 0

# A dependency file is "target: dep dep \" lines; spaces inside a name are escaped.
mapfile -t headers < <(sed -e 's/\\ /\x01/g' -e 's/\\$//' "$depfile" | tr -s ' \t' '\n' |
  grep -v ':$' | grep -v '^$' | tr '\001' ' ' | grep -v '^/usr/')
[[ ${#headers[@]} -gt 0 ]] || exit 0

offences=()
while IFS= read -r header; do
  layer_of "$header"
  header_layer=$layer
  for above in "${forbidden[@]}"; do
    if [[ $header_layer == "$above" || ($above == app && $header_layer == app/*) ]]; then
      offences+=("$source_path: reads $header: $rule")
    fi
  done
done < <(realpath -m --relative-to="$root" "${headers[@]}")

if [[ ${#offences[@]} -gt 0 ]]; then
  printf 'layering: %s\n' "${offences[@]}" >&2
  [[ -n $object ]] && rm -f "$object"
  exit 1
fi
