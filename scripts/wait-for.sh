# Sourced by the scripts that drive programs from outside.
# wait_for SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds;
# fails when it has not within SECONDS.
wait_for() {
  local tries=$(($1 * 5))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}
