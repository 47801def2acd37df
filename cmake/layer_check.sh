#!/usr/bin/env bash
# The compiler launcher that keeps the layers pointing one way. It runs the compile it is handed,
# then reads the dependency file the compiler wrote: every file the compiler really opened,
# however the include was spelled (a macro, a relative path, a header of a header). When a file
# of one layer reached a layer above it, the object is removed and the build fails, naming the
# file, the header and the rule.
#   layer_check.sh <source root> <build root> <layer> <compiler or launcher> <arguments...>
# The layer is the target's, given by the build, so a file the build writes and compiles for the
# target (a unity batch, moc's output) is held to the target's rules. A source of the tree is
# judged by its own folder when that is a room of the target's layer (app/frame/ in app/).
# What the compiler opened is judged by where it lies: in the source tree by its folder, in the
# build tree by the folder it was generated for; anything outside both (the system's, Qt's) is
# no layer's.
set -u
root=$1 build=$2 target_layer=$3
shift 3
"$@" || exit $?

depfile= source= object= previous=
for argument in "$@"; do
  case $previous in
    -MF) depfile=$argument ;;
    -c) source=$argument ;;
    -o) object=$argument ;;
  esac
  case $argument in
    -MF?*) depfile=${argument#-MF} ;;
  esac
  previous=$argument
done
[[ -n $source ]] || exit 0

refuse() {
  printf 'layering: %s\n' "$@" >&2
  [[ -n $object ]] && rm -f "$object"
  exit 1
}

# A layered compile that leaves nothing to read would pass unchecked.
if [[ -z $depfile || ! -f $depfile ]]; then
  refuse "$source: the compiler wrote no dependency file, so what it opened cannot be checked"
fi

# Sets layer to the folder of the project a path lies in, as the rules name it ("" outside the
# layers). No subshell: it runs for every header of every compile.
layer_of() {
  case $1 in
    app/*/*) layer=${1#app/} layer="app/${layer%%/*}" ;;
    app/*) layer=app ;;
    platform/qt/*) layer=platform/qt ;;
    platform/*) layer=platform ;;
    model/* | document/* | view/* | resources/* | texturelib/*) layer=${1%%/*} ;;
    *) layer= ;;
  esac
}

# Sets place to a path's place in the project ("" outside both trees): relative to the build
# tree, which mirrors the source tree, when it lies there, else relative to the source tree. The
# build tree is tried first since it may lie inside the source tree.
place_of() {
  case $1 in
    "$build_root"/*) place=${1#"$build_root"/} ;;
    "$source_root"/*) place=${1#"$source_root"/} ;;
    *) place= ;;
  esac
}

# What a layer may not read, and the rule that says why.
forbidden_for() {
  case $1 in
    resources | texturelib)
      forbidden=(platform platform/qt model document view app)
      rule="$1/ stands below every layer and includes none of them" ;;
    platform)
      forbidden=(platform/qt model document view app)
      rule="platform/ includes nothing above it, and only platform/qt/ includes Qt's side of it" ;;
    platform/qt)
      forbidden=(model document view app)
      rule="platform/qt/ includes nothing of model/, document/, view/ or app/" ;;
    model)
      forbidden=(platform/qt document view app)
      rule="model/ includes only model/, platform/ (not platform/qt/), resources/ and texturelib/" ;;
    document)
      forbidden=(platform/qt view app)
      rule="document/ includes nothing of view/, app/ or platform/qt/" ;;
    view)
      forbidden=(app)
      rule="view/ includes nothing of app/" ;;
    app/shared)
      forbidden=(app/startup app/frame app/commands app/panels app/dialogs app/help app/sibling)
      rule="app/shared/ includes no other folder of app/" ;;
    app/commands | app/dialogs | app/panels | app/help | app/sibling)
      forbidden=(app/frame app/startup)
      rule="$1/ includes nothing of app/frame/ or app/startup/; it reaches the frame through its host interfaces" ;;
    *)
      forbidden=()
      rule= ;;
  esac
}

source_root=$(realpath -m "$root")
build_root=$(realpath -m "$build")

# A dependency file is "target: dep dep \" lines; spaces inside a name are escaped. The compiled
# file comes first and every file follows in the order it was first opened, so a header belongs
# to the source file opened last before it: in a unity batch, the file that included it.
mapfile -t opened < <(sed -e 's/\\ /\x01/g' -e 's/\\$//' "$depfile" | tr -s ' \t' '\n' |
  grep -v ':$' | grep -v '^$' | tr '\001' ' ')
[[ ${#opened[@]} -gt 0 ]] || exit 0
mapfile -t resolved < <(realpath -m "${opened[@]}")

offences=()
reader= forbidden=() rule=
for i in "${!resolved[@]}"; do
  path=${resolved[i]}
  place_of "$path"
  layer_of "$place"
  if [[ -n $layer ]]; then
    for above in "${forbidden[@]}"; do
      if [[ $layer == "$above" || ($above == app && $layer == app/*) ]]; then
        offences+=("$reader: reads $place: $rule")
        break
      fi
    done
  fi
  if [[ $i -eq 0 || $path =~ \.(c|cc|cpp|cxx|c\+\+|C)$ ]]; then
    # A source file reads for the target's layer, or for its own room of it.
    reader=${place:-$path}
    [[ $layer == "$target_layer"/* ]] || layer=$target_layer
    forbidden_for "$layer"
  fi
done

if [[ ${#offences[@]} -gt 0 ]]; then
  refuse "${offences[@]}"
fi
