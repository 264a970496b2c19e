# Sourced by the benchmark scripts before they read their arguments, as the
# writers and tools screen theirs: --help or -h prints the script's opening
# comment and ends; any other argument beginning with - is refused, status 2.
for arg in "$@"; do
  case $arg in
    -h | --help)
      sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'
      exit 0
      ;;
    -*)
      echo "$(basename "$0"): unknown option $arg (--help shows the usage)" >&2
      exit 2
      ;;
  esac
done
